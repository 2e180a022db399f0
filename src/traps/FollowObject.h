#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

class GameObject;

// Keeps its object at a fixed offset from another object without being its child, so it follows
// the target's position but not its turning.
class FollowObject : public Behaviour {
public:
    Ref<GameObject> target;  // authored
    Vec3 offset;             // authored

protected:
    void Update() override;
};
