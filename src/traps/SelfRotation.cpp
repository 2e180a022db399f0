/*
 * Scales the turn by frame time, so frame rate leaves the speed unchanged.
 */
#include "traps/SelfRotation.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

void SelfRotation::Update() { GetTransform().Rotate({0, Speed * Clock().DeltaTime(), 0}); }
