#pragma once
#include "platform/engine/Object.h"
#include "traps/MovingObject.h"
#include "traps/TrapController.h"

// A saw blade sliding to and fro across the lane (or along a rail). Synced saws run a quarter
// second apart in the same stroke, so a row of them sweeps as a wave.
class SawTrap : public TrapController {
public:
    void SetSpeed(int level) override;
    // Takes the predecessor's stroke direction only from a saw trap; the level refuses other orders.
    void SyncWithPrevious(const TrapController& trap) override;
    float GetTransformValue() const override;
    std::string_view Kind() const override { return "SawTrap"; }
    void ReadAuthored(const DataReader& data) override;

    Ref<MovingObject> sawBlade;  // authored
};
