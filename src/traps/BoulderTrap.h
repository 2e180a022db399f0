#pragma once
#include "platform/engine/Animator.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "traps/AnimatedTrap.h"

class BoulderPool;

// A boulder chute on the animated-trap cycle: an event of its animation releases a pooled boulder
// that rolls down the lane until it reaches the finish, faster with each speed level.
class BoulderTrap : public AnimatedTrap, public AnimationEventReceiver {
public:
    static float RollSpeed(int speedLevel) { return 5 + 0.25f * static_cast<float>(speedLevel - 1); }

    std::string_view Kind() const override { return "BoulderTrap"; }
    // "boulderYaw": the boulders' rolling direction in degrees, in the level's frame.
    void ReadAuthored(const DataReader& data) override;
    void SpawnBoulder();
    void OnAnimationEvent(std::string_view function) override;

    // The boulder template's own rotation, which alone sets the rolling direction: boulders keep it
    // however the chute itself is turned.
    Quat boulderRotation = Quat::Identity();  // authored
    Ref<BoulderPool> boulderPool;             // authored
};
