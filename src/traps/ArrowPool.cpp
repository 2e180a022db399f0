/*
 * Builds the arrow pool on creation, so arrowTemplate must be set before then.
 */
#include "traps/ArrowPool.h"

#include "traps/ProjectilePool.h"

void ArrowPool::OnCreate() { pool.emplace(MakeProjectilePool<ArrowObject>(Owner(), arrowTemplate, kCapacity, kMaxSize)); }
