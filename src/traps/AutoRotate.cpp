#include "traps/AutoRotate.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

// Speeds are authored as degrees per 50 Hz tick, so they read the same as the physics-driven spinners.
void AutoRotate::Update() { GetTransform().Rotate(axis * (speed * Clock().DeltaTime() * 50)); }
