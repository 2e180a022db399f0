#pragma once
#include "platform/engine/Animator.h"
#include "traps/TrapController.h"

// A trap whose motion is an authored animation positioned by the float "Time": hammers, drills,
// grinders, spike gates, and the cannon and boulder traps. The motion time restarts hard at
// maxMotionTime; clips are authored so that the restart looks seamless.
class AnimatedTrap : public TrapController {
public:
    void SetSpeed(int level) override;
    void SyncWithPrevious(const TrapController& trap) override;
    float GetTransformValue() const override { return motionTime; }
    void ReadAuthored(const DataReader& data) override;

    Ref<Animator> animator;         // authored
    float baseSpeed = 0.25f;        // motion-time units per second at speed level 1
    float speedPerLevel = 0.1f;
    float timeOffsetBetweenTraps = 0.1f;
    float maxMotionTime = 4;
    float timeOffset = 0;           // authored

    float MotionTime() const { return motionTime; }
    float Speed() const { return speed; }

protected:
    void Update() override { Step(); }
    virtual void Step();

    float motionTime = 0;
    float speed = 0;
};

// The plain animated kinds differ only in their models and clips.
class DrillTrap : public AnimatedTrap {
public:
    std::string_view Kind() const override { return "DrillTrap"; }
};

class HammerTrap : public AnimatedTrap {
public:
    std::string_view Kind() const override { return "HammerTrap"; }
};

class RotatingGrinderTrap : public AnimatedTrap {
public:
    std::string_view Kind() const override { return "RotatingGrinderTrap"; }
};

class SpikeGateTrap : public AnimatedTrap {
public:
    std::string_view Kind() const override { return "SpikeGateTrap"; }
};
