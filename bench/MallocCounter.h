#pragma once

// Heap blocks handed out by every allocator of the process: the C allocator's whole family, which
// operator new, Bullet, the GL driver and every other library reach in the end. HeapCounter sees
// only operator new.
namespace MallocCounter {
long long Blocks();
}
