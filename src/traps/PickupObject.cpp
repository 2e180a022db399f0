/*
 * Answers a trigger contact only for the "Player" tag, then frees the effect from the pickup
 * before destroying the pickup itself.
 */
#include "traps/PickupObject.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"

void PickupObject::OnTriggerEnter(const Collider& other) {
    if (other.Owner().CompareTag("Player")) OnHit(other);
}

void PickupObject::OnHit(const Collider& /*other*/) {
    if (GameObject* fx = pickupFx.Get()) {
        fx->SetActive(true);
        fx->SetParent(nullptr);  // it outlives the pickup
    }
    GetEngine().Destroy(Owner());
}
