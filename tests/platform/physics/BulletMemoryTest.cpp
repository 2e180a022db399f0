/*
 * Checks an allocator that keeps small freed blocks for later requests of the same size class and
 * returns memory aligned to 16 bytes. Calls are static and the kept blocks outlive a test, so
 * counts are compared before and after instead of with fixed numbers.
 */
#include "platform/physics/BulletMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

bool Aligned(const void* block) { return reinterpret_cast<std::uintptr_t>(block) % 16 == 0; }

TEST(BulletMemoryTest, AFreedBlockServesTheNextRequestOfItsSizeOnly) {
    // Sizes round up to a multiple of 16: 100 and 97 both become 112, while 16 and 17 fall into
    // different classes.
    const struct {
        std::size_t first;
        std::size_t second;
        bool sameBlock;
    } cases[] = {
        {1, 16, true},  // one 16-byte class
        {17, 32, true},
        {100, 97, true},
        {1024, 1009, true},  // the largest kept class
        {16, 17, false},     // next class up
        {2000, 2000, false}, // large blocks are not kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        void* block = BulletMemory::Allocate(c.first);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(Aligned(block));
        std::memset(block, 0xab, c.first);
        const long long kept = BulletMemory::Read().kept;
        BulletMemory::Free(block);
        EXPECT_EQ(BulletMemory::Read().kept, kept + (c.first <= 1024 ? 1 : 0));
        void* next = BulletMemory::Allocate(c.second);
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(Aligned(next));
        std::memset(next, 0xcd, c.second);  // the whole request is usable
        // Nothing is asserted otherwise, since a large block may come back at the same address by
        // chance.
        if (c.sameBlock) {
            EXPECT_EQ(next, block);
        }
        BulletMemory::Free(next);
    }
}

TEST(BulletMemoryTest, BlocksInUseAreNeverHandedOutTwice) {
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 64; ++i) {
        auto* block = static_cast<unsigned char*>(BulletMemory::Allocate(48));
        std::memset(block, i, 48);
        blocks.push_back(block);
    }
    for (std::size_t i = 0; i < blocks.size(); i += 2) BulletMemory::Free(blocks[i]);
    for (std::size_t i = 0; i < blocks.size(); i += 2) {
        // 40 rounds up to 48, so these requests can take the blocks just freed. Filling them must
        // leave the odd-numbered blocks, still in use, unchanged.
        blocks[i] = static_cast<unsigned char*>(BulletMemory::Allocate(40));
        std::memset(blocks[i], 0xff, 40);
    }
    for (std::size_t i = 1; i < blocks.size(); i += 2) {
        for (int b = 0; b < 48; ++b) ASSERT_EQ(blocks[i][b], static_cast<unsigned char>(i)) << "block " << i;
    }
    for (unsigned char* block : blocks) BulletMemory::Free(block);
    // Freeing null is allowed.
    BulletMemory::Free(nullptr);
}

}  // namespace
