#pragma once
#include "platform/engine/Object.h"
#include "traps/TrapController.h"

class ArrowPool;

// Fires one pooled arrow along its forward every `interval` seconds. Synced wall traps fire 0.05 s
// apart, so a row of them shoots as a ripple down the lane.
class WallTrap : public TrapController {
public:
    void SetSpeed(int level) override;
    void SyncWithPrevious(const TrapController& trap) override;
    float GetTransformValue() const override { return shootTime; }
    std::string_view Kind() const override { return "WallTrap"; }
    void ReadAuthored(const DataReader& data) override;
    void Shoot();

    float Interval() const { return interval; }

    Ref<ArrowPool> arrowPool;  // authored
    float shootInterval = 3;   // authored: the interval at speed level 0

protected:
    void Update() override;

private:
    float shootTime = 0;  // game time of the last shot
    float interval = 0;
};
