#include "traps/SwingingAxe.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"

#include <cmath>

void SwingingAxe::ReadAuthored(const DataReader& data) {
    delta = data.Float("delta", delta);
    if (!(delta > 0)) data.Fail("delta", "must be above 0");
    speed = data.Float("speed", speed);
    if (!(speed > 0)) data.Fail("speed", "must be above 0");
    direction = data.Float("direction", direction);
    if (direction != 1 && direction != -1) data.Fail("direction", "must be 1 or -1");
}

void SwingingAxe::Start() { startPos = GetTransform().Rotation(); }

void SwingingAxe::Update() {
    // Offsetting the quaternion's z and renormalising gives a swing that lingers at its ends, which
    // reads better than a plain sine of the angle.
    const float swing = direction * delta * static_cast<float>(std::sin(Clock().Now() * speed));
    GetTransform().SetRotation(Quat{startPos.x, startPos.y, startPos.z + swing, startPos.w}.Normalized());
}
