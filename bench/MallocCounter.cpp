#include "MallocCounter.h"
#include "support/HeapCounter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <execinfo.h>
#include <map>
#include <unistd.h>
#include <vector>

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
void MallocCounter::StartTracing() {}
void MallocCounter::StopTracing() {}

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

// While tracing, each allocation's call stack goes into a fixed table (taking a block to record one
// would count itself); StopTracing groups them and prints the commonest.
constexpr int kTraceDepth = 24;
constexpr int kTraceCapacity = 1 << 16;
struct Trace {
    void* frames[kTraceDepth];
    int depth;
};
Trace traces[kTraceCapacity];
std::atomic<int> traced{0};
std::atomic<bool> tracing{false};
thread_local bool insideTrace = false;

void Record() {
    if (!tracing.load(std::memory_order_relaxed) || insideTrace) return;
    const int slot = traced.fetch_add(1, std::memory_order_relaxed);
    if (slot >= kTraceCapacity) return;
    insideTrace = true;
    traces[slot].depth = backtrace(traces[slot].frames, kTraceDepth);
    insideTrace = false;
}

void Count() {
    blocks.fetch_add(1, std::memory_order_relaxed);
    Record();
}
}  // namespace

long long MallocCounter::Blocks() { return blocks.load(std::memory_order_relaxed); }

void MallocCounter::StartTracing() {
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder now, not inside the first traced allocation
    traced.store(0);
    tracing.store(true);
}

void MallocCounter::StopTracing() {
    tracing.store(false);
    const int count = std::min(traced.load(), kTraceCapacity);
    std::map<std::vector<void*>, int> byStack;
    for (int i = 0; i < count; ++i) {
        // Frames 0-2 are Record, Count and the allocator entry itself.
        const Trace& trace = traces[i];
        const int from = std::min(3, trace.depth);
        ++byStack[std::vector<void*>(trace.frames + from, trace.frames + trace.depth)];
    }
    std::vector<std::pair<int, std::vector<void*>>> ranked;
    for (const auto& [stack, times] : byStack) ranked.emplace_back(times, stack);
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::fprintf(stderr, "%d allocations traced in %zu distinct stacks\n", traced.load(), ranked.size());
    for (const auto& [times, stack] : ranked) {
        std::fprintf(stderr, "--- %d x\n", times);
        std::fflush(stderr);
        backtrace_symbols_fd(stack.data(), static_cast<int>(stack.size()), STDERR_FILENO);
    }
}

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
