#pragma once
#include <cstddef>

// Bullet's allocator, over free lists. A crowd whose blobs leave the world when they die and join it
// again when the pool hands them out makes Bullet free and allocate broadphase proxies and tree nodes
// every step; here the blocks it frees are kept by size and handed out again, so steady play costs the
// C allocator nothing once the lists hold enough (large blocks, the arrays, go straight through).
// Bullet has one allocator per process: it is installed before main runs, so no block can cross from
// another allocator, and never removed. Kept blocks stay with the process.
namespace BulletMemory {

// Idempotent; the physics world calls it, which also links this in.
void Install();

struct Counts {
    long long fromSystem = 0;  // small blocks taken from the C allocator
    long long reused = 0;      // small blocks handed out again from a list
    long long kept = 0;        // small blocks waiting in the lists now
};
Counts Read();

// For the tests: Bullet's allocation calls, made through the installed hooks.
void* Allocate(std::size_t size);
void Free(void* block);

}  // namespace BulletMemory
