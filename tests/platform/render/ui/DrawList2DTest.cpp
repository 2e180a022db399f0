/*
 * Checks the vertices, indices and batches that a 2D draw list builds, without putting them on a
 * screen. Parameterised cases compare the area covered by partly filled shapes, and the others
 * look at cut edges, picture coordinates, batch joining and shapes that must add nothing. The last
 * test builds the same screen twice in one list and counts heap allocations in the second build,
 * so it depends on the first having grown the storage.
 */
#include "platform/render/ui/DrawList2D.h"

#include "platform/render/ui/PictureSet.h"
#include "platform/render/ui/TestCard.h"
#include "UiTestFont.h"

#include "UiTestSupport.h"
#include "support/HeapCounter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Away from the origin, so that a mix-up of local and absolute positions shows. Its centre is at
// 300, 400 and its area is 160000.
constexpr UiRect kBox{100, 200, 400, 400};

struct FillCase {
    const char* name;
    UiFill fill;
    float amount;
    float coveredFraction;
};

class DrawList2DFillTest : public testing::TestWithParam<FillCase> {};

TEST_P(DrawList2DFillTest, CoversTheFilledShare) {
    DrawList2D list;
    UiQuad quad;
    quad.rect = kBox;
    quad.fill = GetParam().fill;
    quad.fillAmount = GetParam().amount;
    list.Quad(quad);
    EXPECT_NEAR(CoveredArea(list), GetParam().coveredFraction * kBox.width * kBox.height, 0.5f);
    // Every vertex keeps the whole shape, so rounded ends and rings are cut, not squeezed.
    for (const UiVertex& vertex : list.Vertices()) {
        // For a horizontal fill of one half, halfWidth stays 200 and the cut edge at x 300 has
        // localX 0, the middle of the uncut shape.
        EXPECT_FLOAT_EQ(vertex.halfWidth, kBox.width / 2);
        EXPECT_FLOAT_EQ(vertex.localX, vertex.x - kBox.Centre().x);
    }
}

// The radial amounts are multiples of an eighth of a turn, where the swept part of a square is the
// same share of its area. At angles in between the two shares differ, so such a case would need
// its own coveredFraction.
INSTANTIATE_TEST_SUITE_P(Amounts, DrawList2DFillTest,
                         testing::Values(FillCase{"HorizontalNone", UiFill::Horizontal, 0, 0},
                                         FillCase{"HorizontalHalf", UiFill::Horizontal, 0.5f, 0.5f},
                                         FillCase{"HorizontalOverfull", UiFill::Horizontal, 1.5f, 1},
                                         FillCase{"RadialNone", UiFill::Radial, 0, 0},
                                         FillCase{"RadialEighth", UiFill::Radial, 0.125f, 0.125f},
                                         FillCase{"RadialQuarter", UiFill::Radial, 0.25f, 0.25f},
                                         FillCase{"RadialThreeQuarters", UiFill::Radial, 0.75f, 0.75f},
                                         FillCase{"RadialFull", UiFill::Radial, 1, 1}),
                         [](const testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

TEST(DrawList2DTest, HorizontalFillCutsThePictureFromTheLeft) {
    DrawList2D list;
    list.HorizontalFill(kBox, 0.5f, Color::White(), list.Picture("Bar"));
    float maxX = 0, maxU = 0;
    for (const UiVertex& vertex : list.Vertices()) {
        maxX = std::max(maxX, vertex.x);
        maxU = std::max(maxU, vertex.u);
        EXPECT_GE(vertex.x, kBox.x);
    }
    // The right edge stops at 300 and the picture at u 0.5. A squeezed picture would reach u 1 at
    // the same edge.
    EXPECT_FLOAT_EQ(maxX, kBox.x + kBox.width / 2);
    EXPECT_FLOAT_EQ(maxU, 0.5f);
}

TEST(DrawList2DTest, QuarterRadialFillStaysInTheTopRightQuadrant) {
    DrawList2D list;
    list.RadialFill(kBox, 0.25f, Color::White());
    const Vec2 centre = kBox.Centre();
    // Without a vertex the loop below would pass without checking anything.
    ASSERT_FALSE(list.Vertices().empty());
    for (const UiVertex& vertex : list.Vertices()) {
        // With y growing downwards, the top right quadrant is x from 300 up and y up to 400.
        EXPECT_GE(vertex.x, centre.x - 0.001f);
        EXPECT_LE(vertex.y, centre.y + 0.001f);
        // The picture is cut the same way as the shape.
        EXPECT_NEAR(vertex.u, (vertex.x - kBox.x) / kBox.width, 1e-5f);
        EXPECT_NEAR(vertex.v, (vertex.y - kBox.y) / kBox.height, 1e-5f);
    }
}

TEST(DrawList2DTest, PlainColourJoinsTheTexturedBatchAroundIt) {
    DrawList2D list;
    const UiTexture coin = list.Picture("Coin");
    // This rectangle comes before any picture, so the batch starts without a texture and takes on
    // the coin's when the first image arrives.
    list.Rectangle(kBox, Color::Black(), 20);
    list.Image(kBox, coin);
    list.Rectangle(kBox, Color::White());
    list.Image(kBox, "Coin");
    ASSERT_EQ(list.Batches().size(), 1u);
    EXPECT_EQ(list.Batches()[0].texture, coin);
    // Four quads of two triangles each make 24 indices.
    EXPECT_EQ(list.Batches()[0].indexCount, 24u);

    list.Image(kBox, "Gem");
    list.Ring(kBox, 10, 0.5f, Color::White());
    // The coin needs a third batch although one with its texture exists, because joining the
    // earlier one would draw it beneath the gem. The ring has no picture and stays in the gem's
    // batch.
    list.Image(kBox, "Coin");
    ASSERT_EQ(list.Batches().size(), 3u);
    EXPECT_EQ(list.Batches()[1].texture, list.Picture("Gem"));
    EXPECT_EQ(list.Batches()[2].texture, coin);
    EXPECT_EQ(list.Batches()[2].firstIndex + list.Batches()[2].indexCount, list.Indices().size());
}

TEST(DrawList2DTest, InvisibleShapesAddNothing) {
    DrawList2D list;
    // Three ways to be invisible: no width, a fully transparent colour, and a fill amount below
    // zero.
    list.Rectangle({0, 0, 0, 10}, Color::White());
    list.Rectangle(kBox, Color::Clear());
    list.HorizontalFill(kBox, -1, Color::White());
    EXPECT_TRUE(list.Empty());
    EXPECT_TRUE(list.Batches().empty());
}

// Clears the list first, so each call builds the same content from the start. A null font leaves
// out the text and the test card, and the rest is still built.
void BuildHud(DrawList2D& list, const Font* font, const PictureSet& pictures) {
    list.Clear();
    list.Rectangle({40, 60, 1000, 300}, {0, 0, 0, 0.8f}, 48);
    list.HorizontalFill({90, 240, 720, 56}, 0.6f, Color::White(), {}, 28);
    list.Ring({860, 200, 140, 140}, 18, 0.25f, Color::White());
    list.Image({10, 10, 64, 64}, "Coin");
    if (font) {
        TextStyle style;
        style.size = 64;
        style.pictures = &pictures;
        list.Text(*font, "关卡 <size=120%>3</size> <sprite=Coin> 12,345", {90, 90, 900, 100}, style);
        DrawTestCard(list, *font);
    }
}

TEST(DrawList2DTest, RebuildingASteadyFrameAllocatesNothing) {
    const PictureSet pictures = PictureSet::LooseFiles();
    DrawList2D list;
    BuildHud(list, UiTestFont(), pictures);  // first frame: storage grows, glyphs are rasterised
    const std::size_t vertices = list.Vertices().size();
    const long long before = HeapCounter::Allocations();
    BuildHud(list, UiTestFont(), pictures);
    EXPECT_EQ(HeapCounter::Allocations() - before, 0);
    // An equal vertex count shows that the second build did the same work, so the zero above does
    // not come from drawing less.
    EXPECT_EQ(list.Vertices().size(), vertices);
}

}  // namespace
