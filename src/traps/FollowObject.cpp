/*
 * Each update places the object at the target's position plus a world-space offset; without a
 * target it stays put.
 */
#include "traps/FollowObject.h"

#include "platform/engine/GameObject.h"

void FollowObject::Update() {
    if (GameObject* followed = target.Get()) GetTransform().SetPosition(followed->GetTransform().Position() + offset);
}
