#include "traps/BoulderPool.h"

// Built once here rather than in every file that names the pool.
template class ProjectilePool<BoulderObject>;
