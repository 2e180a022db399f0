#pragma once
#include "platform/physics/Collider.h"

// A capsule along one local axis. `height` is the whole length, end caps included; a capsule shorter
// than its diameter is a sphere. The scale along the axis stretches the height, the larger of the
// other two scales the radius.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;  // authored, in local units
    float height = 2;     // authored, in local units
    int direction = 1;    // authored: 0 x, 1 y, 2 z

protected:
    ColliderShape ShapeFor(Vec3 lossyScale) const override;
};
