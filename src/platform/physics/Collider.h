#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

#include <memory>
#include <vector>

class GameObject;
class Rigidbody;
struct ColliderBinding;

struct ContactPoint {
    Vec3 point;   // world position, midway between the two surfaces
    Vec3 normal;  // unit length, pointing from the other collider towards the one receiving the contact
};

// What OnCollisionEnter receives: the other side of a new solid contact.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    std::vector<ContactPoint> contacts;
};

// A world-space axis-aligned box.
struct Bounds {
    Vec3 min;
    Vec3 max;

    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
};

// A collider's shape in world units, after its object's scale: the one thing the physics world needs
// from each collider kind.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Sphere;
    Vec3 halfExtents;      // box
    float radius = 0;      // sphere and capsule
    float halfHeight = 0;  // capsule: half the distance between the centres of its end spheres
    int axis = 1;          // capsule: 0 x, 1 y, 2 z, in the object's local frame

    friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

// Base of the box, sphere and capsule colliders. A collider moves with the Rigidbody on its own object or
// on the nearest parent; without one it is a fixed part of the world that still follows its Transform.
// Switching the behaviour or its object off takes it out of the world; switching it on again puts it
// back where its Transform is then.
class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger = false;  // authored: reports overlaps to both sides and never pushes anything
    Vec3 center;             // authored: centre of the shape in the object's local space

    // The body this collider moves with, while it is in the world; nullptr for a fixed collider.
    Rigidbody* AttachedRigidbody() const;
    // The box around the shape where its Transform is now.
    Bounds WorldBounds() const;

protected:
    Collider();
    void OnEnable() override;
    void OnDisable() override;

    virtual ColliderShape ShapeFor(Vec3 lossyScale) const = 0;

private:
    friend class PhysicsWorld;
    std::unique_ptr<ColliderBinding> binding;  // the Bullet side, kept across switch-offs for reuse
    bool joinedAsTrigger = false;  // beside isTrigger, so the world's every-step check reads one object
};
