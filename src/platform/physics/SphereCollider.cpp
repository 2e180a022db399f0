/*
 * Turns the authored radius into a sphere shape at world size.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

ColliderShape SphereCollider::ShapeFor(Vec3 lossyScale) const {
    // A mirrored axis counts by its size: (-3, 1, 2) gives 3.
    const float scale = std::max({std::abs(lossyScale.x), std::abs(lossyScale.y), std::abs(lossyScale.z)});
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.radius = radius * scale;
    return shape;
}
