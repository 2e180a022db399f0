#pragma once
#include "platform/engine/Object.h"
#include "traps/MovingObject.h"
#include "traps/TrapController.h"

// A laser beam sliding to and fro across the lane (or along a rail). Synced lasers run a quarter
// second apart in the same stroke, so a row of them sweeps as a wave.
class LaserTrap : public TrapController {
public:
    void SetSpeed(int level) override;
    // Takes the predecessor's stroke direction only from a laser trap; the level refuses other orders.
    void SyncWithPrevious(const TrapController& trap) override;
    float GetTransformValue() const override;
    std::string_view Kind() const override { return "LaserTrap"; }
    void ReadAuthored(const DataReader& data) override;

    Ref<MovingObject> laser;  // authored
};
