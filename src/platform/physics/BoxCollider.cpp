/*
 * Gives the box's world half extents: size 2 at scale -3 becomes 3, mirrored axes counting as
 * positive.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

ColliderShape BoxCollider::ShapeFor(Vec3 lossyScale) const {
    const Vec3 scale{std::abs(lossyScale.x), std::abs(lossyScale.y), std::abs(lossyScale.z)};
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.halfExtents = Scale(scale, size) * 0.5f;
    return shape;
}
