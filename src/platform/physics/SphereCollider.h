#pragma once
#include "platform/physics/Collider.h"

// A sphere. Under a non-uniform scale it takes the largest axis, so it always covers the scaled model.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // authored, in local units

protected:
    ColliderShape ShapeFor(Vec3 lossyScale) const override;
};
