#include "MallocCounter.h"
#include "support/HeapCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BLOBTRAPS_MALLOC_COUNTER_UNDER_ASAN
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define BLOBTRAPS_MALLOC_COUNTER_UNDER_ASAN
#endif

#ifdef BLOBTRAPS_MALLOC_COUNTER_UNDER_ASAN

// AddressSanitizer owns malloc; the heap counter's hook already sees every block there.
long long MallocCounter::Blocks() { return HeapCounter::Allocations(); }

#else

// glibc's own entry points, so that replacing the public names below keeps its allocator.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {
std::atomic<long long> blocks{0};
void Count() { blocks.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

long long MallocCounter::Blocks() { return blocks.load(std::memory_order_relaxed); }

extern "C" {

void* malloc(std::size_t size) {
    Count();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    Count();
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) {
    Count();  // a grown block may move: counted like a new one
    return __libc_realloc(block, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    Count();
    void* block = __libc_memalign(alignment, size);
    if (!block) return ENOMEM;
    *result = block;
    return 0;
}

void free(void* block) { __libc_free(block); }

}  // extern "C"

#endif
