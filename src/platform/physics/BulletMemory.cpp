#include "platform/physics/BulletMemory.h"

#include "platform/physics/BulletHeaders.h"

#include <sanitizer/asan_interface.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace {

constexpr std::size_t kStep = 16;  // keeps every block as aligned as malloc's
constexpr std::size_t kClasses = 64;
constexpr std::size_t kLarge = kClasses;  // the class of blocks over kStep * kClasses bytes, which bypass the lists

// Sits in front of every block; 16 bytes, so the caller's part keeps malloc's alignment.
struct Header {
    std::size_t sizeClass;
    Header* next;  // while kept in a list
};
static_assert(sizeof(Header) == kStep);

struct Lists {
    std::mutex mutex;
    std::array<Header*, kClasses> heads{};
    BulletMemory::Counts counts;
};

Lists& TheLists() {
    static Lists lists;  // trivially destroyed: blocks freed after main still find it
    return lists;
}

void* UserPart(Header* header) { return header + 1; }

}  // namespace

void* BulletMemory::Allocate(std::size_t size) {
    const std::size_t sizeClass = size == 0 ? 0 : (size - 1) / kStep;
    if (sizeClass >= kClasses) {
        auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
        if (!header) return nullptr;
        header->sizeClass = kLarge;
        return UserPart(header);
    }
    Lists& lists = TheLists();
    {
        const std::lock_guard lock(lists.mutex);
        if (Header* header = lists.heads[sizeClass]) {
            lists.heads[sizeClass] = header->next;
            --lists.counts.kept;
            ++lists.counts.reused;
            ASAN_UNPOISON_MEMORY_REGION(UserPart(header), (sizeClass + 1) * kStep);
            return UserPart(header);
        }
        ++lists.counts.fromSystem;
    }
    auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + (sizeClass + 1) * kStep));
    if (!header) return nullptr;
    header->sizeClass = sizeClass;
    return UserPart(header);
}

void BulletMemory::Free(void* block) {
    if (!block) return;
    Header* header = static_cast<Header*>(block) - 1;
    if (header->sizeClass == kLarge) {
        std::free(header);
        return;
    }
    // A kept block reads as freed memory to the address sanitizer until it is handed out again.
    ASAN_POISON_MEMORY_REGION(block, (header->sizeClass + 1) * kStep);
    Lists& lists = TheLists();
    const std::lock_guard lock(lists.mutex);
    header->next = lists.heads[header->sizeClass];
    lists.heads[header->sizeClass] = header;
    ++lists.counts.kept;
}

BulletMemory::Counts BulletMemory::Read() {
    Lists& lists = TheLists();
    const std::lock_guard lock(lists.mutex);
    return lists.counts;
}

void BulletMemory::Install() {
    static std::once_flag once;
    std::call_once(once, [] {
        TheLists();
        btAlignedAllocSetCustom(&BulletMemory::Allocate, &BulletMemory::Free);
    });
}

namespace {
// Before main, and so before any Bullet object exists.
[[maybe_unused]] const bool installed = (BulletMemory::Install(), true);
}  // namespace
