#include "traps/AnimatedTrap.h"

#include "platform/engine/Time.h"

void AnimatedTrap::SetSpeed(int level) {
    TrapController::SetSpeed(level);
    speed = baseSpeed + speedPerLevel * static_cast<float>(speedLevel - 1);
}

void AnimatedTrap::SyncWithPrevious(const TrapController& trap) {
    motionTime = trap.GetTransformValue() + timeOffsetBetweenTraps;
    // A new phase, not elapsed time: the shots and releases it jumps over are not fired.
    if (Animator* a = animator.Get()) a->JumpTo(motionTime + timeOffset);
}

void AnimatedTrap::ReadAuthored(const DataReader& data) {
    TrapController::ReadAuthored(data);
    timeOffset = data.Float("timeOffset", timeOffset);
}

void AnimatedTrap::Step() {
    motionTime += Clock().DeltaTime() * speed;
    if (Animator* a = animator.Get()) a->SetFloat("Time", motionTime + timeOffset);
    // A hard restart: the overshoot is dropped and the animator sees 0 on the next frame.
    if (motionTime > maxMotionTime) motionTime = 0;
}
