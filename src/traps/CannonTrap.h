#pragma once
#include "platform/engine/Animator.h"
#include "platform/engine/Object.h"
#include "traps/AnimatedTrap.h"

#include <string>

// A cannon on the animated-trap cycle: an event of its recoil animation fires a new ball (not pooled,
// it removes itself on impact) out of the muzzle with one push.
class CannonTrap : public AnimatedTrap, public AnimationEventReceiver {
public:
    std::string_view Kind() const override { return "CannonTrap"; }
    void ReadAuthored(const DataReader& data) override;
    void Shoot();
    void OnAnimationEvent(std::string_view function) override;

    std::string ballTemplate;        // authored: template path
    Ref<GameObject> ballSpawnPoint;  // authored: the muzzle; the ball leaves along its forward
    float force = 250;               // applied for one physics step
};
