#pragma once

// Heap blocks handed out by every allocator of the process: the C allocator's whole family, which
// operator new, Bullet, the GL driver and every other library reach in the end. HeapCounter sees
// only operator new.
namespace MallocCounter {
long long Blocks();
// Records the call stack of every block taken until StopTracing, which prints them grouped by stack
// to stderr, commonest first (symbolise the module offsets with addr2line). Not under ASan.
void StartTracing();
void StopTracing();
}
