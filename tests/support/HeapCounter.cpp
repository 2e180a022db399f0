/*
 * Keeps one running total of heap allocations for the whole process, fed in one of two ways chosen
 * at compile time. Under AddressSanitizer an allocation hook counts each new and malloc; otherwise
 * the replaced operators new count and a direct malloc goes unnoticed. Releases do not lower the
 * total, so a caller reads it before and after the code of interest and compares.
 */
#include "HeapCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
// Constant-initialised, so it is ready even for allocations made by static initialisers.
std::atomic<long long> allocations{0};
}

// Relaxed order is enough for a plain count; it orders no other memory between threads.
long long HeapCounter::Allocations() { return allocations.load(std::memory_order_relaxed); }

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BLOBTRAPS_HEAP_COUNTER_UNDER_ASAN
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define BLOBTRAPS_HEAP_COUNTER_UNDER_ASAN
#endif

#ifdef BLOBTRAPS_HEAP_COUNTER_UNDER_ASAN

// AddressSanitizer owns operator new and checks that every release matches its allocation; replacing
// new would blind it for the whole binary. Its allocation hook sees every new and malloc instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*));

namespace {
// Runs inside the allocator, so it must not allocate itself.
void CountAllocation(const volatile void*, std::size_t) { allocations.fetch_add(1, std::memory_order_relaxed); }
void IgnoreRelease(const volatile void*) {}
// The hook is installed during static initialisation, so allocations made before that point are
// not counted.
[[maybe_unused]] const int installed = __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreRelease);
}  // namespace

#else

// Every form of new and delete is replaced, so that whatever the library or the compiler picks, an
// allocation and its release meet in malloc and free.
namespace {

void* Allocate(std::size_t size, std::size_t alignment) {
    // Counted once ahead of the loop, so retries do not add to the total, but a request that fails
    // in the end still does.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, while new has to return a
    // valid pointer.
    if (size == 0) size = 1;
    for (;;) {
        void* memory = nullptr;
        // malloc already meets alignments up to that of max_align_t. A stricter one, such as 64,
        // needs posix_memalign.
        if (alignment <= alignof(std::max_align_t)) {
            memory = std::malloc(size);
        } else if (::posix_memalign(&memory, alignment, size) != 0) {
            // The pointer is not dependable after a failed posix_memalign, so it is reset before
            // the test below.
            memory = nullptr;
        }
        if (memory) return memory;
        // The handler may free some memory, so the loop tries again after it; with no handler
        // installed the failure is final.
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

// Only bad_alloc becomes null. Any other exception from a new-handler would end the program,
// because this is noexcept.
void* AllocateOrNull(std::size_t size, std::size_t alignment) noexcept {
    try {
        return Allocate(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

constexpr std::size_t kPlain = alignof(std::max_align_t);

}  // namespace

void* operator new(std::size_t size) { return Allocate(size, kPlain); }
void* operator new[](std::size_t size) { return Allocate(size, kPlain); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size, kPlain); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size, kPlain); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size, static_cast<std::size_t>(alignment));
}

// The compiler cannot see that the news above are malloc underneath.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
// The nothrow forms are called when a constructor throws during a nothrow new.
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
// Memory from posix_memalign is released with plain free, so the alignment can be ignored.
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
#pragma GCC diagnostic pop

#endif
