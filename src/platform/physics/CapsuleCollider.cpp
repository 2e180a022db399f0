/*
 * Sizes a capsule in world units from its authored lengths and the object's scale.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

ColliderShape CapsuleCollider::ShapeFor(Vec3 lossyScale) const {
    const float scales[3] = {std::abs(lossyScale.x), std::abs(lossyScale.y), std::abs(lossyScale.z)};
    const int axis = std::clamp(direction, 0, 2);
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.axis = axis;
    shape.radius = radius * std::max(scales[(axis + 1) % 3], scales[(axis + 2) % 3]);
    // Height 2 and radius 0.5 at scale 1 give 1 - 0.5 = 0.5.
    shape.halfHeight = std::max(0.0f, height * scales[axis] * 0.5f - shape.radius);
    return shape;
}
