/*
 * Alternates a flame between burning and resting by comparing the clock with the time of the last
 * toggle. The speed level sets the length of the rest, and a sync sets a delay that brings the
 * first ignition forward. Toggle switches the particles and the burning volume together.
 */
#include "traps/FlameTrap.h"

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleSystem.h"

namespace {
// Each synced flame ignites this much before its predecessor.
constexpr float kSyncLead = 0.25f;
}  // namespace

void FlameTrap::SetSpeed(int level) {
    TrapController::SetSpeed(level);
    // Only the rest shortens with speed: level 4 rests 4 - 1 = 3 s, while activeTime stays as
    // authored.
    inactiveTime = 4 - 0.25f * static_cast<float>(speedLevel);
}

void FlameTrap::SyncWithPrevious(const TrapController& trap) {
    // Leads add up along a chain, so the predecessor must be synced first: delays run 0, 0.25, 0.5
    // and so on.
    delay = trap.GetTransformValue() + kSyncLead;
    lastToggleTime = static_cast<float>(Clock().Now());
    // Restarts at the beginning of a rest, whatever the flame was doing, so that the delay counts
    // from a known phase.
    Toggle(false);
    Log::Info("Sync with previous");
}

void FlameTrap::ReadAuthored(const DataReader& data) {
    TrapController::ReadAuthored(data);
    activeTime = data.Float("activeTime", activeTime);
    if (!(activeTime > 0)) data.Fail("activeTime", "must be above 0");
    delay = data.Float("delay", delay);
    if (!(delay >= 0)) data.Fail("delay", "must be 0 or more");
}

void FlameTrap::Update() {
    const float now = static_cast<float>(Clock().Now());
    const float phase = isActive ? activeTime : inactiveTime;
    // The delay sits on both sides of the reference, so it only shortens the first phase after a sync.
    if (now - lastToggleTime + delay > phase) {
        // With a 3.75 s rest and a delay of 0.5, the first ignition comes after 3.25 s. Storing
        // now + delay cancels the delay in the test above, so later phases run their full length.
        lastToggleTime = now + delay;
        Toggle(!isActive);
    }
}

void FlameTrap::Toggle(bool value) {
    isActive = value;
    for (const Ref<ParticleSystem>& flame : particles) {
        ParticleSystem* system = flame.Get();
        if (!system) continue;
        if (value) {
            system->Play();
        } else {
            system->Stop();
        }
    }
    if (BoxCollider* volume = boxCollider.Get()) volume->SetEnabled(value);
}
