#pragma once
#include "platform/engine/RootPool.h"
#include "traps/LightningEffect.h"
#include "traps/TrapController.h"

#include <optional>

#include <string>
#include <vector>

class Collider;

// The one trap that looks for enemies: every `interval` it checks a sphere of radius 2 around itself
// on the "Enemy" layer and strikes the first enemy found with a lightning bolt, whose short-lived
// sphere deals the hit.
class TeslaCoil : public TrapController {
public:
    static constexpr float kReach = 2;
    static constexpr float kBoltHeight = 1.25f;  // the bolt leaves from the top of the coil
    static constexpr int kBoltCapacity = 2;
    static constexpr int kBoltsKept = 8;

    void SetSpeed(int level) override;
    void SyncWithPrevious(const TrapController& trap) override;
    // Only a number for the next trap in the sync; the coil's own timing ignores it.
    float GetTransformValue() const override { return delay; }
    std::string_view Kind() const override { return "TeslaCoil"; }

    float Interval() const { return interval; }

    std::string lightningTemplate;  // authored: template path

protected:
    void Update() override;

    float delay = 0;

private:
    float lastCheckTime = 0;  // game time of the last check
    float interval = 4;       // until the first SetSpeed
    std::vector<Collider*> found;  // kept between checks
    std::optional<RootPool<LightningEffect>> bolts;  // each goes back once its template's time is up
};
