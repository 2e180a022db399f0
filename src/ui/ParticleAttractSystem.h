#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <functional>

class UiParticleAttractor;
class UiParticleSystem;

// A one-shot burst of UI particles that an attractor pulls into a counter, one notification per
// particle that lands. The burst is spread over about half a second of game time; the whole thing
// removes itself a while after the last particle left.
class ParticleAttractSystem : public Behaviour {
public:
    Ref<UiParticleAttractor> attractor;     // authored
    Ref<UiParticleSystem> particleSystem;   // authored
    std::function<void()> OnAttract;        // once per landed particle; set before Emit

    // Moves the attractor to a canvas position (pixels, y down); the HUD passes the canvas centre
    // of the element the particles should fly into. Only x and y are used.
    void SetTarget(Vec3 position);
    void Emit(int amount);

private:
    Routine Emission(int amount);
};
