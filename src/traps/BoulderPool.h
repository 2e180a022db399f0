#pragma once
#include "traps/BoulderObject.h"
#include "traps/ProjectilePool.h"

// The boulders of one boulder trap, reused between rolls.
class BoulderPool : public ProjectilePool<BoulderObject> {};
