#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/InlineFunction.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/render/Decal.h"
#include "platform/render/ParticleSystem.h"

// What a dead enemy leaves behind: a burst of trailing particles and a tinted stain that grows in,
// stays about three seconds and fades. Every time it is switched on it plays from the start, so a
// pool can show the same splat again.
class SplatEffect : public Behaviour {
public:
    Ref<ParticleSystem> particleSystem;  // authored
    Ref<Decal> splatDecal;               // authored
    // Set by the pool that made it: takes the faded splat back. Without one the splat destroys itself.
    InlineFunction<void(SplatEffect&)> onFaded;

    void SetColor(MaterialRef particleMaterial, Color color);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Clear();

    Vec3 authoredSize;
    float authoredFade = 1;
    DelayedCallHandle clearCall;
};
