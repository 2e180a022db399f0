/*
 * Packs a small hand-built FrameData into a PackedFrame and checks where each part lands in the
 * byte buffer. The fixture fills the frame, a test calls Pack, and the offsets then read back
 * belong to that latest Pack. One shared check compares the bytes at every offset with the source
 * lists, while the tests pin the exact layout, first for a fresh frame and then for one cleared
 * and packed again.
 */
#include "platform/render/PackedFrame.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The x value goes into both the position and the last group, so an instance copied from the wrong
// slot differs in its bytes.
MeshInstance Instance(float x) { return {{x, 1, 2}, 0, Quat::Identity(), {1, 1, 1}, 0, {x, 0, 0, 1}}; }
GroundQuad Quad(float x) { return {{x, 0, 0}, GroundQuad::SoftDisc, {1, 0, 0}, 0, {0, 0, 1}, 0, {0, 0, 0, x}}; }

template <typename T>
bool Holds(const PackedFrame& packed, std::size_t offset, const std::vector<T>& items) {
    // The range is checked before the comparison so that memcmp stays inside the buffer. An empty
    // list must still have an aligned offset no further than the buffer's end.
    if (offset % 16 != 0 || offset + items.size() * sizeof(T) > packed.Bytes().size()) return false;
    // An empty vector may return a null data(), which memcmp must not be given, so it passes
    // without a comparison.
    return items.empty() || std::memcmp(packed.Bytes().data() + offset, items.data(), items.size() * sizeof(T)) == 0;
}

class PackedFrameTest : public testing::Test {
protected:
    FrameData frame;
    PackedFrame packed;

    PackedFrameTest() {
        // The values 1 to 10 run through the parts without repeating between them, so two swapped
        // parts cannot compare equal. The order of the requests sets the batch indices the tests
        // use: sphere 0, box 1, cone 2.
        frame.MeshBatchFor(Primitive::Sphere, MeshDetail::Full, "", false).instances = {Instance(1), Instance(2), Instance(3)};
        frame.MeshBatchFor(Primitive::Box, MeshDetail::Full, "", false);  // empty this frame
        frame.MeshBatchFor(Primitive::Cone, MeshDetail::Coarse, "Wood", true).instances = {Instance(4)};
        frame.DecalBatchFor("Splash_1").quads = {Quad(5), Quad(6)};
        frame.DecalBatchFor("Splash_2").quads = {Quad(7)};
        frame.shadows = {Quad(8)};
        frame.particles = {{{9, 0, 0}, 0.1f, {9, 0, 0}, 0, {1, 1, 1, 1}}};
        frame.lineVertices = {{{10, 0, 0}, -1, {0, 0, 1}, 0.1f, {1, 1, 1, 1}}, {{10, 0, 0}, 1, {0, 0, 1}, 0.1f, {1, 1, 1, 1}}};
    }

    void ExpectEveryPartAtItsOffset() const {
        for (std::size_t i = 0; i < frame.meshBatches.size(); ++i) {
            EXPECT_TRUE(Holds(packed, packed.MeshBatchOffset(i), frame.meshBatches[i].instances)) << "mesh batch " << i;
        }
        for (std::size_t i = 0; i < frame.decalBatches.size(); ++i) {
            EXPECT_TRUE(Holds(packed, packed.DecalBatchOffset(i), frame.decalBatches[i].quads)) << "decal batch " << i;
        }
        EXPECT_TRUE(Holds(packed, packed.ShadowOffset(), frame.shadows));
        EXPECT_TRUE(Holds(packed, packed.ParticleOffset(), frame.particles));
        EXPECT_TRUE(Holds(packed, packed.LineOffset(), frame.lineVertices));
    }
};

TEST_F(PackedFrameTest, EveryBatchAndListLiesAtItsOwnOffsetWithoutOverlap) {
    packed.Pack(frame);
    ExpectEveryPartAtItsOffset();
    // End to end in the frame's order, so no part overlaps the next; the empty batch takes no room.
    EXPECT_EQ(packed.MeshBatchOffset(0), 0u);
    // Three sphere instances precede the box, and the empty box adds nothing, so box and cone
    // share the offset of 3 instances. The cone's single instance then puts the first decal at 4.
    EXPECT_EQ(packed.MeshBatchOffset(1), 3 * sizeof(MeshInstance));
    EXPECT_EQ(packed.MeshBatchOffset(2), 3 * sizeof(MeshInstance));
    EXPECT_EQ(packed.DecalBatchOffset(0), 4 * sizeof(MeshInstance));
    EXPECT_EQ(packed.DecalBatchOffset(1), packed.DecalBatchOffset(0) + 2 * sizeof(GroundQuad));
    EXPECT_EQ(packed.ShadowOffset(), packed.DecalBatchOffset(1) + sizeof(GroundQuad));
    EXPECT_EQ(packed.ParticleOffset(), packed.ShadowOffset() + sizeof(GroundQuad));
    EXPECT_EQ(packed.LineOffset(), packed.ParticleOffset() + sizeof(ParticleInstance));
    EXPECT_EQ(packed.Bytes().size(), packed.LineOffset() + 2 * sizeof(LineVertex));
}

TEST_F(PackedFrameTest, RepackingFollowsTheNewFrameAndKeepsNothingOfTheOld) {
    packed.Pack(frame);
    // Clear empties the batches but leaves them in the list, so the sphere batch still holds index
    // 0 and the box index 1.
    frame.Clear();
    frame.MeshBatchFor(Primitive::Box, MeshDetail::Full, "", false).instances = {Instance(11), Instance(12)};
    frame.particles = {{{13, 0, 0}, 0.2f, {13, 0, 0}, 1, {1, 0, 0, 1}}};
    packed.Pack(frame);
    ExpectEveryPartAtItsOffset();
    EXPECT_EQ(packed.MeshBatchOffset(0), 0u) << "the emptied sphere batch";
    EXPECT_EQ(packed.MeshBatchOffset(1), 0u);
    EXPECT_EQ(packed.ParticleOffset(), 2 * sizeof(MeshInstance));
    // The exact size shows that nothing of the first, larger pack trails behind: two box instances
    // and one particle remain.
    EXPECT_EQ(packed.Bytes().size(), 2 * sizeof(MeshInstance) + sizeof(ParticleInstance));
}

}  // namespace
