#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/render/Material.h"

// Projects its material onto the ground inside its box (width, height, depth along its forward).
class Decal : public Behaviour {
public:
    Decal() { MarkDrawable(); }

    MaterialRef material;
    Vec3 size{1, 1, 0.04f};
    float fadeFactor = 1;  // opacity 0..1
};
