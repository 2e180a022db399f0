#pragma once
#include "platform/engine/Object.h"
#include "traps/TrapController.h"

class Rigidbody;

// A spiked roller turning about its vertical axis by a physics rotation command every step. Synced
// rollers copy their predecessor's angle, so a row of them turns as one.
class RotatingSpikeTrap : public TrapController {
public:
    static constexpr float BaseRotationSpeed = 1.25f;

    void SetSpeed(int level) override;
    void SyncWithPrevious(const TrapController& trap) override;
    // The body's local yaw in degrees, 0 to 360.
    float GetTransformValue() const override;
    std::string_view Kind() const override { return "RotatingSpikeTrap"; }
    void ReadAuthored(const DataReader& data) override;

    Ref<Rigidbody> rb;                         // authored
    float direction = 1;                       // 1 or -1: the sense of rotation
    float rotationSpeed = BaseRotationSpeed;  // degrees per physics step

protected:
    void FixedUpdate() override;
};
