#include "platform/physics/Rigidbody.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsBindings.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

Rigidbody::Rigidbody() { MarkDrawable(); }  // a moving body casts a shadow

Rigidbody::~Rigidbody() {
    // The engine switches a behaviour off before freeing it; this only guards against a world that
    // still holds a pointer to us.
    if (binding && binding->membership != Membership::Out) {
        if (PhysicsWorld* world = GetEngine().FindService<PhysicsWorld>()) world->Withdraw(*this);
    }
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    const float step = Clock().fixedStep;
    const float inverseMass = 1 / std::max(mass, kSmallestMass);
    switch (mode) {
        case ForceMode::Force: pendingVelocityChange += force * (step * inverseMass); break;
        case ForceMode::Acceleration: pendingVelocityChange += force * step; break;
        case ForceMode::Impulse: pendingVelocityChange += force * inverseMass; break;
        case ForceMode::VelocityChange: pendingVelocityChange += force; break;
    }
}

void Rigidbody::OnEnable() {
    // A body comes back at rest, with nothing left over from its previous life (pooled objects).
    velocity = {};
    pendingVelocityChange = {};
    targetPosition.reset();
    targetRotation.reset();
    PhysicsWorld::Of(GetEngine()).Enlist(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* world = GetEngine().FindService<PhysicsWorld>()) world->Withdraw(*this);
}
