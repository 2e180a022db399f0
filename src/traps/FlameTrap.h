#pragma once
#include "platform/engine/Object.h"
#include "traps/TrapController.h"

#include <vector>

class BoxCollider;
class ParticleSystem;

// A flame jet that burns for `activeTime` and rests for `inactiveTime`. A chain of synced flame
// traps ignites in turn, each a quarter second before its predecessor.
class FlameTrap : public TrapController {
public:
    void SetSpeed(int level) override;
    void SyncWithPrevious(const TrapController& trap) override;
    float GetTransformValue() const override { return delay; }
    std::string_view Kind() const override { return "FlameTrap"; }
    void ReadAuthored(const DataReader& data) override;

    bool IsActive() const { return isActive; }

    std::vector<Ref<ParticleSystem>> particles;  // authored
    Ref<BoxCollider> boxCollider;                // authored: the burning volume
    float activeTime = 1;
    float inactiveTime = 4;  // set by the speed level
    float delay = 0;         // phase advance; set by the sync

protected:
    void Update() override;

private:
    void Toggle(bool value);

    float lastToggleTime = 0;
    bool isActive = false;
};
