/*
 * Drives a boulder at a constant velocity along its forward and reports when it touches a collider
 * tagged "Finish".
 */
#include "traps/BoulderObject.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

void BoulderObject::FixedUpdate() {
    // The whole velocity is rewritten each physics step, so speed picked up from contacts does not
    // build up.
    if (Rigidbody* body = rb.Get()) body->SetVelocity(GetTransform().Forward() * speed);
}

void BoulderObject::OnTriggerEnter(const Collider& other) {
    if (other.Owner().CompareTag("Finish") && OnComplete) OnComplete();
}
