/*
 * Rolls boulders from a pool when the chute's animation raises "SpawnBoulder". The trap sets a
 * boulder's place, direction, speed and completion callback; the boulder then moves itself and,
 * through that callback, returns to the pool at the finish.
 */
#include "traps/BoulderTrap.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "traps/BoulderPool.h"

#include <cmath>

void BoulderTrap::ReadAuthored(const DataReader& data) {
    AnimatedTrap::ReadAuthored(data);
    // Without the key, the rotation already held stays in force.
    if (!data.Has("boulderYaw")) return;
    const float yaw = data.Float("boulderYaw");
    if (!std::isfinite(yaw)) data.Fail("boulderYaw", "must be a number of degrees");
    boulderRotation = Quat::Euler({0, yaw, 0});
}

void BoulderTrap::SpawnBoulder() {
    BoulderPool* pool = boulderPool.Get();
    // The pool object can exist before its inner pool has been built; no boulder rolls then.
    if (!pool || !pool->pool) return;
    BoulderObject* boulder = pool->pool->Get();
    if (!boulder) return;
    boulder->GetTransform().SetPosition(GetTransform().Position());
    boulder->GetTransform().SetRotation(boulderRotation);
    // Set on each roll, because a reused boulder keeps its last speed. Level 5 gives 5 + 0.25 × 4
    // = 6 units per second.
    boulder->speed = RollSpeed(speedLevel);
    // The boulder lives under the pool's object, so these pointers die together.
    boulder->OnComplete = [pool, boulder] { pool->pool->Release(boulder); };
}

void BoulderTrap::OnAnimationEvent(std::string_view function) {
    if (function == "SpawnBoulder") SpawnBoulder();
}
