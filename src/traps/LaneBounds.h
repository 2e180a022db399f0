#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

#include <vector>

class Engine;

// The floor of a level's lane, from wall to wall: a centre line of straight stretches and a width.
// Arrows that have crossed it stop at its far wall instead of flying on over the grass.
class LaneBounds : public Behaviour {
public:
    std::vector<Vec3> points;  // authored: the centre line, spawn to finish, in this object's space
    float width = 4;           // authored

    // Whether the ground under `position` is the lane's floor.
    bool Contains(Vec3 worldPosition) const;

    // The lane of the running scene (on the level's "Lane" object), or nullptr.
    static LaneBounds* Find(const Engine& engine);
};
