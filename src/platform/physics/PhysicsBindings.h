#pragma once
// The Bullet side of colliders and bodies. Only the physics world's own sources include this.
#include "platform/engine/Math.h"
#include "platform/physics/BulletHeaders.h"
#include "platform/physics/Collider.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class GameObject;
class Rigidbody;

// The least mass a dynamic body is given: a zero mass would make Bullet treat it as fixed.
constexpr float kSmallestMass = 1e-4f;

// What the pair filter and the contact reader need to know about one Bullet object. Its user pointer
// points here.
struct PhysicsProxy {
    Collider* collider = nullptr;                   // a collider's own object; nullptr for a body's compound
    const std::vector<Collider*>* parts = nullptr;  // a body's compound: its solid colliders, by child index
    Rigidbody* body = nullptr;                      // the body it moves with; nullptr when fixed
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;  // moved by the simulation (a non-kinematic body)

    // The collider behind a contact: child `index` of a compound, or the object's own collider.
    Collider* Resolve(int index) const {
        if (collider) return collider;
        if (parts && index >= 0 && static_cast<std::size_t>(index) < parts->size()) return (*parts)[index];
        return nullptr;
    }
};

inline const PhysicsProxy* ProxyOf(const btCollisionObject* object) {
    return object ? static_cast<const PhysicsProxy*>(object->getUserPointer()) : nullptr;
}

// Whether two Bullet objects may ever touch: never two parts of one body, never two fixed colliders,
// and two solids only when the simulation moves one of them. Layers are checked separately.
bool CanTouch(const PhysicsProxy& a, const PhysicsProxy& b);

// One convex Bullet shape sized in world units. It is resized in place when its collider's size or
// scale changes (enemies shrink on every hit), so contacts and pairs survive the change. Its kind is
// fixed by the first fit: a collider never changes kind.
class FittedShape {
public:
    void Fit(const ColliderShape& size);
    btConvexShape* Get() const { return shape.get(); }

private:
    std::unique_ptr<btConvexShape> shape;
    ColliderShape::Kind kind = ColliderShape::Kind::Sphere;
};

enum class Membership { Out, Pending, In };

// Where a collider stands in the world, and the Bullet objects it owns.
struct ColliderBinding {
    Membership membership = Membership::Out;
    std::size_t slot = 0;  // index in the world's pending or live list
    uint32_t serial = 0;   // order of joining the world; tells contact pairs apart

    FittedShape shape;
    std::unique_ptr<btCollisionObject> object;  // its own Bullet object, unless it is part of a body's compound
    PhysicsProxy proxy;
    Rigidbody* body = nullptr;
    bool inCompound = false;

    // As it joined: a change of any of these makes it rejoin.
    int layer = 0;
    bool trigger = false;
    GameObject* parent = nullptr;

    // As last synchronised from the Transform.
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    Vec3 center;
    ColliderShape size;
    Vec3 centerOffset;                                   // from the Transform's position to the shape's centre
    btTransform pose = btTransform::getIdentity();       // the shape's world transform
    btTransform sweepFrom = btTransform::getIdentity();  // where a jump by MovePosition started

    uint32_t queryStamp = 0;  // the last overlap query that listed it
};

// Where a body stands in the world, and the Bullet body it owns when it has solid colliders.
struct BodyBinding {
    Membership membership = Membership::Out;
    std::size_t slot = 0;

    PhysicsProxy proxy;
    std::vector<Collider*> attached;  // every collider riding on this body
    std::vector<Collider*> solids;    // the compound's children, by child index
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;  // only in the Bullet world while `solids` is not empty
    bool rigidInWorld = false;

    // As it joined: a change of kind or layer makes it rejoin; mass and gravity are updated in place.
    bool kinematic = false;
    int layer = 0;
    float mass = 1;
    bool gravity = true;

    // The pose last written to or read from the Transform, to notice a script moving a dynamic body.
    Vec3 position;
    Quat rotation;
    bool sweeping = false;  // moved by MovePosition this step while kinematic
};
