#pragma once
// Bullet's headers are not clean under our warning flags; read them as system headers.
#pragma GCC system_header

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
