/*
 * Turns a kinematic roller by a fixed angle per physics step, set from the speed level. Syncing
 * reads the predecessor's yaw at once but writes it to the body through the scheduler.
 */
#include "traps/RotatingSpikeTrap.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/Rigidbody.h"

void RotatingSpikeTrap::SetSpeed(int level) {
    TrapController::SetSpeed(level);
    // Uses the clamped `speedLevel`, not `level`: level 4 gives 0.5 * 4 + 1.25 = 3.25 degrees per
    // step.
    rotationSpeed = 0.5f * static_cast<float>(speedLevel) + BaseRotationSpeed;
}

void RotatingSpikeTrap::SyncWithPrevious(const TrapController& trap) {
    const float yaw = trap.GetTransformValue();
    Log::Info("{}", yaw);
    // A physics step later, after the turn already queued for the body; on real time, so a pause
    // does not hold it back.
    Ref<Rigidbody> body = rb;
    GetEngine().GetScheduler().Call(
        Clock().fixedStep,
        [body, yaw] {
            if (Rigidbody* target = body.Get()) target->GetTransform().SetLocalEulerAngles({0, yaw, 0});
        },
        true, Life());
    Log::Info("Sync with previous");
}

float RotatingSpikeTrap::GetTransformValue() const {
    const Rigidbody* body = rb.Get();
    return body ? body->GetTransform().LocalEulerAngles().y : 0;
}

void RotatingSpikeTrap::ReadAuthored(const DataReader& data) {
    TrapController::ReadAuthored(data);
    direction = data.Float("direction", direction);
    if (direction != 1 && direction != -1) data.Fail("direction", "must be 1 or -1");
}

void RotatingSpikeTrap::FixedUpdate() {
    Rigidbody* body = rb.Get();
    if (!body) return;
    // The turn is multiplied on the right, so it is about the body's own up axis even if the trap
    // is tilted.
    body->MoveRotation(body->GetTransform().Rotation() * Quat::AngleAxis(rotationSpeed * direction, Vec3::Up()));
}
