#include "traps/ArrowObject.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"

void ArrowObject::Shoot() {
    isActive = true;
    spawnTime = static_cast<float>(Clock().Now());
}

void ArrowObject::Update() {
    if (!isActive) return;
    if (Rigidbody* body = rb.Get()) body->SetVelocity(GetTransform().Forward() * speed);
    if (static_cast<float>(Clock().Now()) - spawnTime > kFlightTime && OnKill) OnKill();
}
