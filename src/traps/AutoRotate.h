#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

// Spins its object about its own axes: 50 × speed degrees per second about `axis`.
class AutoRotate : public Behaviour {
public:
    void ChangeAxis(Vec3 value) { axis = value; }

    Vec3 axis = Vec3::Up();
    float speed = 1;

protected:
    void Update() override;
};
