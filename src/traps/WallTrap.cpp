#include "traps/WallTrap.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "traps/ArrowPool.h"

namespace {
// Each synced wall trap fires this long after its predecessor.
constexpr float kSyncLag = 0.05f;
}  // namespace

void WallTrap::SetSpeed(int level) {
    TrapController::SetSpeed(level);
    // No floor: a fast enough level fires on every frame.
    interval = shootInterval - 0.25f * static_cast<float>(speedLevel);
}

void WallTrap::SyncWithPrevious(const TrapController& trap) { shootTime = trap.GetTransformValue() + kSyncLag; }

void WallTrap::ReadAuthored(const DataReader& data) {
    TrapController::ReadAuthored(data);
    shootInterval = data.Float("shootInterval", shootInterval);
    if (!(shootInterval > 0)) data.Fail("shootInterval", "must be above 0");
}

void WallTrap::Update() {
    if (static_cast<float>(Clock().Now()) - shootTime > interval) Shoot();
}

void WallTrap::Shoot() {
    shootTime = static_cast<float>(Clock().Now());
    ArrowPool* pool = arrowPool.Get();
    if (!pool || !pool->pool) return;
    ArrowObject* arrow = pool->pool->Get();
    if (!arrow) return;
    const Transform& transform = GetTransform();
    arrow->GetTransform().SetPosition(transform.Position());
    arrow->GetTransform().SetRotation(transform.Rotation());
    arrow->Shoot();
    // The arrow lives under the pool's object, so these pointers die together.
    arrow->OnKill = [pool, arrow] { pool->pool->Release(arrow); };
}
