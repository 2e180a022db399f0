/*
 * Compares game time with the last check each frame; a due check searches the enemy layer, takes a
 * bolt from a pool built at the first strike and aims it at the target. An expired bolt is removed
 * through its hook, which leads back to the pool.
 */
#include "traps/TeslaCoil.h"

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "services/AudioManager.h"
#include "traps/AutoDestroy.h"
#include "traps/LightningEffect.h"
#include "traps/TrapShot.h"

#include <algorithm>

void TeslaCoil::SetSpeed(int level) {
    TrapController::SetSpeed(level);
    // Level 0 checks every 2 s and level 5 every 1 s; level 9 would give 0.2 s, so from there the
    // floor of 0.25 s holds.
    interval = std::max(2 - 0.2f * static_cast<float>(speedLevel), 0.25f);
}

// Counts up along a row: after a coil reporting 0 come 1, 2 and so on.
void TeslaCoil::SyncWithPrevious(const TrapController& trap) { delay = trap.GetTransformValue() + 1; }

void TeslaCoil::Update() {
    const float now = static_cast<float>(Clock().Now());
    if (now - lastCheckTime < interval) return;
    // The timer restarts whether or not anything is in reach.
    lastCheckTime = now;
    Engine& engine = GetEngine();
    const Vec3 position = GetTransform().Position();
    PhysicsWorld::Of(engine).OverlapSphere(position, kReach, PhysicsWorld::MaskOf("Enemy"), found);
    if (found.empty()) return;

    // The first in the query's own order, not the nearest: one strike per check.
    const Vec3 target = found.front()->GetTransform().Position();
    if (!bolts) {
        bolts.emplace(engine, lightningTemplate, kBoltCapacity, kBoltsKept, [this](LightningEffect& bolt) {
            TrapShot::Mark(bolt.Owner(), *this);
            bolt.onRemoved = bolts->ReturnHook();
            if (AutoDestroy* timer = bolt.Owner().GetComponent<AutoDestroy>()) {
                timer->onExpired = [self = Ref<LightningEffect>(&bolt)] {
                    if (LightningEffect* live = self.Get()) live->Remove();
                };
            }
        });
    }
    if (LightningEffect* bolt = bolts->Take(position, Quat::Identity())) bolt->Show(position + Vec3{0, kBoltHeight, 0}, target);
    AudioManager& audio = AudioManager::Instance();
    audio.PlayAudio("LightningShot", 1);
    audio.Vibrate(VibrationType::Light);
}
