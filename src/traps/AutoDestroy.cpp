#include "traps/AutoDestroy.h"

#include "platform/engine/Engine.h"

void AutoDestroy::Start() { GetEngine().Destroy(Owner(), destroyTime); }
