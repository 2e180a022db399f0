#include "platform/render/StreamRing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Expected {
    std::size_t offset;
    std::uint64_t waitFor;
    bool grown = false;
};

struct RingCase {
    std::string name;
    std::size_t capacity;
    std::vector<std::size_t> frames;  // bytes per frame
    std::vector<Expected> placements;
};

class StreamRingTest : public testing::TestWithParam<RingCase> {};

TEST_P(StreamRingTest, PlacesEachFrameWhereNothingStillReadsIt) {
    const RingCase& c = GetParam();
    StreamRing ring(c.capacity);
    ASSERT_EQ(c.frames.size(), c.placements.size());
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        const StreamRing::Placement placed = ring.Place(c.frames[i]);
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(placed.offset, c.placements[i].offset);
        EXPECT_EQ(placed.waitFor, c.placements[i].waitFor);
        EXPECT_EQ(placed.grown, c.placements[i].grown);
        EXPECT_EQ(placed.offset % StreamRing::kAlignment, 0u);
        EXPECT_LE(placed.offset + c.frames[i], ring.Capacity());
        EXPECT_EQ(ring.Frame(), i + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, StreamRingTest,
    testing::Values(
        // Blocks follow one another; the fifth no longer fits and overwrites the first frame's.
        RingCase{"EqualFramesWrapAndWaitForTheFrameTheyOverwrite",
                 4096,
                 {1024, 1024, 1024, 1024, 1024, 1024, 1024},
                 {{0, 0}, {1024, 0}, {2048, 0}, {3072, 0}, {0, 1}, {1024, 2}, {2048, 3}}},
        // Sizes round up to the alignment; a wrapped block spanning two old ones waits for the newer.
        RingCase{"AWrappedBlockWaitsForTheNewestFrameItCovers",
                 8192,
                 {1000, 1300, 700, 1365, 2000, 2000, 10},
                 {{0, 0}, {1024, 0}, {2560, 0}, {3328, 0}, {4864, 0}, {0, 2}, {2048, 0}}},
        // An empty ring grows to room for four frames; a frame of more than a third grows it again,
        // into storage nothing reads, so neither waits.
        RingCase{"GrowingStartsAgainAtTheBeginningWithoutWaiting",
                 0,
                 {100, 300, 300, 300, 300},
                 {{0, 0, true}, {0, 0, true}, {512, 0}, {1024, 0}, {1536, 0}}},
        // A frame with nothing to stream still takes a block, so its fence guards something.
        RingCase{"EmptyFramesTakeTheSmallestBlock", 1024, {0, 0, 0, 0, 0}, {{0, 0}, {256, 0}, {512, 0}, {768, 0}, {0, 1}}}),
    [](const testing::TestParamInfo<RingCase>& info) { return info.param.name; });

}  // namespace
