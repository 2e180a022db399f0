/*
 * Tests whether a point lies over the lane by treating each stretch of the centre line as a flat
 * rectangle and accepting a hit in any of them. Find looks the lane up by its object's name.
 */
#include "traps/LaneBounds.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

#include <cmath>

// Each stretch's floor runs half a width past both of its ends, so bends are covered to the corner.
bool LaneBounds::Contains(Vec3 worldPosition) const {
    // The points and width are in this object's space, so the position is brought there first;
    // heights are then ignored.
    const Vec3 position = GetTransform().InverseTransformPoint(worldPosition);
    const float reach = width * 0.5f;
    // Written as i + 1 < size because size - 1 would wrap round on an empty list.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec3 from{points[i].x, 0, points[i].z};
        const Vec3 to{points[i + 1].x, 0, points[i + 1].z};
        const float length = Distance(from, to);
        // Coinciding points have no direction, and dividing by their length would fail.
        if (length <= 0) continue;
        const Vec3 along = (to - from) * (1 / length);
        const Vec3 across{along.z, 0, -along.x};
        const Vec3 offset = Vec3{position.x, 0, position.z} - (from + to) * 0.5f;
        // With width 4, a stretch from z = 0 to z = 10 covers z from -2 to 12 and x from -2 to 2.
        if (std::abs(Dot(offset, along)) <= length * 0.5f + reach && std::abs(Dot(offset, across)) <= reach) return true;
    }
    return false;
}

LaneBounds* LaneBounds::Find(const Engine& engine) {
    GameObject* lane = engine.FindObject("Lane");
    return lane ? lane->GetComponent<LaneBounds>() : nullptr;
}
