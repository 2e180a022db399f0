#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

#include <string>

class CannonTrap;

// A cannon ball that bursts at its first physical contact: a sound, an explosion at the contact
// point, and its trail left behind to fade.
class CannonBall : public Behaviour {
public:
    static constexpr float kTrailFadeTime = 1;

    std::string explosionFx;  // authored: template path
    Ref<GameObject> trailObj;  // authored
    Ref<CannonTrap> cannon;    // shows the explosion from its kept ones; none: a new one

protected:
    void OnCollisionEnter(const Collision& collision) override;

private:
    bool exploded = false;  // several contacts may arrive in the same step
};
