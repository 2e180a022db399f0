/*
 * Ties a collider's life to the physics world and works out its bounds. Switching on enlists it,
 * switching off withdraws it, and the destructor withdraws it if its binding still says it is not
 * out. Bounds come from the live Transform, so they need neither world nor binding.
 */
#include "platform/physics/Collider.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsBindings.h"
#include "platform/physics/PhysicsWorld.h"

#include <cmath>

namespace {

Vec3 Abs(Vec3 v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }

}  // namespace

Collider::Collider() { MarkDrawable(); }  // shapes the shadow of a moving body

Collider::~Collider() {
    // The engine switches a behaviour off before freeing it; this only guards against a world that
    // still holds a pointer to us.
    if (binding && binding->membership != Membership::Out) {
        if (PhysicsWorld* world = GetEngine().FindService<PhysicsWorld>()) world->Withdraw(*this);
    }
}

void Collider::OnEnable() { PhysicsWorld::Of(GetEngine()).Enlist(*this); }

void Collider::OnDisable() {
    if (PhysicsWorld* world = GetEngine().FindService<PhysicsWorld>()) world->Withdraw(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    // The binding outlives a withdrawal, so its body counts only while the membership is In.
    return binding && binding->membership == Membership::In ? binding->body : nullptr;
}

Bounds Collider::WorldBounds() const {
    const Transform& transform = GetTransform();
    const Vec3 scale = transform.LossyScale();
    const Quat rotation = transform.Rotation();
    const ColliderShape shape = ShapeFor(scale);
    // The centre takes the signed scale, so a mirrored axis moves it to the other side.
    const Vec3 middle = transform.Position() + rotation * Scale(scale, center);
    Vec3 extent;
    switch (shape.kind) {
        case ColliderShape::Kind::Box:
            // Each turned half edge adds its reach per world axis: a unit cube turned 45 degrees
            // about y reaches 2 * 0.707 * 0.5 = 0.707 along x.
            extent = Abs(rotation * Vec3::Right()) * shape.halfExtents.x +
                     Abs(rotation * Vec3::Up()) * shape.halfExtents.y +
                     Abs(rotation * Vec3::Forward()) * shape.halfExtents.z;
            break;
        case ColliderShape::Kind::Sphere: extent = Vec3::One() * shape.radius; break;
        case ColliderShape::Kind::Capsule: {
            Vec3 axis;
            (shape.axis == 0 ? axis.x : shape.axis == 1 ? axis.y : axis.z) = 1;
            extent = Abs(rotation * axis) * shape.halfHeight + Vec3::One() * shape.radius;
            break;
        }
    }
    return {middle - extent, middle + extent};
}
