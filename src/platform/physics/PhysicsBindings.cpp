#include "platform/physics/PhysicsBindings.h"

#include "platform/physics/BulletMath.h"

#include <algorithm>

namespace {

// Bullet's contact code dislikes degenerate shapes; a collider scaled to nothing keeps a tiny size.
constexpr float kSmallestExtent = 1e-4f;
// Bullet's usual convex margin; smaller boxes get a tenth of their smallest half extent.
constexpr float kBoxMargin = 0.04f;

// Bullet's own scaling divides by the previous scale, which breaks at scale 0 (arrows grow in from
// nothing). Shapes take their world size directly instead.
void ResizeBox(btBoxShape& box, const btVector3& halfExtents) {
    const btScalar margin = std::min(kBoxMargin, 0.1f * halfExtents[halfExtents.minAxis()]);
    box.setMargin(margin);
    // The margin lies inside the box.
    box.setImplicitShapeDimensions(halfExtents - btVector3(margin, margin, margin));
}

// Bullet's capsule keeps its axis and margin to itself.
class CapsuleShape : public btCapsuleShape {
public:
    CapsuleShape() { Resize(0.5f, 0.5f, 1); }

    // The whole radius is the margin, as in Bullet's own capsule.
    void Resize(float radius, float halfHeight, int axis) {
        m_upAxis = axis;
        btVector3 dimensions(radius, radius, radius);
        dimensions[axis] = halfHeight;
        setImplicitShapeDimensions(dimensions);
        m_collisionMargin = radius;
    }
};

}  // namespace

bool CanTouch(const PhysicsProxy& a, const PhysicsProxy& b) {
    if (a.body == b.body) return false;  // also two fixed colliders, which have no body at all
    if (a.trigger || b.trigger) return true;
    return a.dynamic || b.dynamic;
}

void FittedShape::Fit(const ColliderShape& size) {
    if (shape && size.kind != kind) return;
    kind = size.kind;
    const float radius = std::max(size.radius, kSmallestExtent);
    switch (size.kind) {
        case ColliderShape::Kind::Box: {
            if (!shape) shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
            const Vec3 h = size.halfExtents;
            ResizeBox(static_cast<btBoxShape&>(*shape),
                      btVector3(std::max(h.x, kSmallestExtent), std::max(h.y, kSmallestExtent),
                                std::max(h.z, kSmallestExtent)));
            break;
        }
        case ColliderShape::Kind::Sphere:
            if (!shape) shape = std::make_unique<btSphereShape>(radius);
            static_cast<btSphereShape&>(*shape).setUnscaledRadius(radius);
            break;
        case ColliderShape::Kind::Capsule:
            if (!shape) shape = std::make_unique<CapsuleShape>();
            static_cast<CapsuleShape&>(*shape).Resize(radius, std::max(size.halfHeight, 0.0f),
                                                      std::clamp(size.axis, 0, 2));
            break;
    }
}
