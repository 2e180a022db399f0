/*
 * Hands speed, phase and authored values on to the blade's mover, which does the sliding. Without
 * a blade each of these steps is skipped and the transform value is 0.
 */
#include "traps/SawTrap.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace {
// The follower is this far further into the same stroke than its predecessor.
constexpr float kSyncLead = 0.25f;
}  // namespace

void SawTrap::SetSpeed(int level) {
    TrapController::SetSpeed(level);
    if (MovingObject* mover = sawBlade.Get()) mover->SetMoveTime(MovingObject::StrokeTime(maxTime, speedLevel));
}

void SawTrap::SyncWithPrevious(const TrapController& trap) {
    Log::Info("Try sync: {}", trap.Owner().Name());
    MovingObject* mover = sawBlade.Get();
    if (!mover) return;
    // A predecessor 1.0 s into its stroke puts this blade at 1.25 s; the direction is copied
    // separately below.
    mover->SetCurrentTime(trap.GetTransformValue() + kSyncLead);
    const auto* previous = dynamic_cast<const SawTrap*>(&trap);
    if (previous && previous->sawBlade) mover->SetMovingToEnd(previous->sawBlade->MovingToEnd());
}

float SawTrap::GetTransformValue() const { return sawBlade ? sawBlade->CurrentTime() : 0; }

void SawTrap::ReadAuthored(const DataReader& data) {
    TrapController::ReadAuthored(data);
    // Written as a negated comparison so that NaN is refused too.
    if (!(maxTime >= 0.5f)) data.Fail("maxTime", "must be at least 0.5 s, the stroke at the top speed level");
    if (MovingObject* mover = sawBlade.Get()) mover->ReadAuthored(data, Owner());
}
