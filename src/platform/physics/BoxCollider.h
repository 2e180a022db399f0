#pragma once
#include "platform/physics/Collider.h"

// A box, scaled per axis by its object's world scale.
class BoxCollider : public Collider {
public:
    Vec3 size = Vec3::One();  // authored: edge lengths in local units

protected:
    ColliderShape ShapeFor(Vec3 lossyScale) const override;
};
