/*
 * Applies speed levels and syncing to the MovingObject that carries the beam. The mover holds the
 * stroke's clock and direction; this trap only sets them, and offers the clock to the next trap
 * through GetTransformValue.
 */
#include "traps/LaserTrap.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace {
// The follower is this far further into the same stroke than its predecessor.
constexpr float kSyncLead = 0.25f;
}  // namespace

void LaserTrap::SetSpeed(int level) {
    TrapController::SetSpeed(level);
    if (MovingObject* mover = laser.Get()) mover->SetMoveTime(MovingObject::StrokeTime(maxTime, speedLevel));
}

void LaserTrap::SyncWithPrevious(const TrapController& trap) {
    Log::Info("Try sync: {}", trap.Owner().Name());
    MovingObject* mover = laser.Get();
    if (!mover) return;
    mover->SetCurrentTime(trap.GetTransformValue() + kSyncLead);
    const auto* previous = dynamic_cast<const LaserTrap*>(&trap);
    // Time alone is not enough: with opposite directions, the same time would put the two beams at
    // mirrored places.
    if (previous && previous->laser) mover->SetMovingToEnd(previous->laser->MovingToEnd());
}

float LaserTrap::GetTransformValue() const { return laser ? laser->CurrentTime() : 0; }

void LaserTrap::ReadAuthored(const DataReader& data) {
    TrapController::ReadAuthored(data);
    // Below 0.5 s, StrokeTime would make strokes longer, not shorter, as the level rises. The
    // negated test also refuses NaN.
    if (!(maxTime >= 0.5f)) data.Fail("maxTime", "must be at least 0.5 s, the stroke at the top speed level");
    if (MovingObject* mover = laser.Get()) mover->ReadAuthored(data, Owner());
}
