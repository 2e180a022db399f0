#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/render/Decal.h"
#include "platform/render/ParticleSystem.h"

// What a dead enemy leaves behind: a burst of trailing particles and a tinted stain that grows in,
// stays about three seconds and fades.
class SplatEffect : public Behaviour {
public:
    Ref<ParticleSystem> particleSystem;  // authored
    Ref<Decal> splatDecal;               // authored

    void SetColor(MaterialRef particleMaterial, Color color);

protected:
    void OnCreate() override;

private:
    void Clear();
};
