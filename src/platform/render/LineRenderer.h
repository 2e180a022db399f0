#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

#include <initializer_list>
#include <vector>

// A polyline in world space with a colour gradient from its first point to its last.
class LineRenderer : public Behaviour {
public:
    LineRenderer() { MarkDrawable(); }

    std::vector<Vec3> positions;
    Color startColor = Color::White();
    Color endColor = Color::White();
    float width = 0.1f;

    // Into the storage the line already has: a pooled bolt struck again takes no new block.
    void SetPositions(std::initializer_list<Vec3> points) { positions.assign(points); }
};
