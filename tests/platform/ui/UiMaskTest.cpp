/*
 * Checks clipping at two levels. The UiClip tests set a clip rectangle on a DrawList2D, add shapes
 * and inspect the resulting vertices, including their texture and local coordinates. The UiMask
 * tests build a small object tree and check that masks limit both what a raycast hits and what
 * UiSystem::Build draws below them, with nested masks leaving only their overlap. Tests that call
 * Build need a real font and are skipped when it is not installed.
 */
#include "platform/ui/UiMask.h"

#include "platform/engine/Engine.h"
#include "platform/render/ui/DrawList2D.h"
#include "platform/render/ui/UiTestFont.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvasLayer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiSystem.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Bounding box of the vertices, or a zero rectangle when there are none. It starts from the first
// vertex and not from (0, 0), which would otherwise stretch the box to the origin.
UiRect Extent(std::span<const UiVertex> vertices) {
    if (vertices.empty()) return {};
    float left = vertices[0].x, top = vertices[0].y, right = left, bottom = top;
    for (const UiVertex& v : vertices) {
        left = std::min(left, v.x);
        top = std::min(top, v.y);
        right = std::max(right, v.x);
        bottom = std::max(bottom, v.y);
    }
    return {left, top, right - left, bottom - top};
}

// A picture over (100, 100)-(300, 300) showing the uv square (0.2, 0.4)-(0.6, 0.8): the cut must
// keep each vertex's uv where that point of the picture was, and keep the shape (rounded corners)
// of the whole quad rather than rounding the cut's corners.
TEST(UiClip, CutsQuadsWithTheirPictures) {
    struct Case {
        std::string name;
        UiFill fill;
        float amount;
        UiRect clip;
        UiRect drawn;  // width 0: nothing drawn
    };
    // The quad spans 100 to 300 both ways. A bar filled to 0.75 ends at x = 250 and the clip then
    // cuts it at 200, leaving 100 of width; one filled to 0.25 ends at 150, short of the clip's
    // start at 160. The clip beside the quad shares only the edge x = 300, and an overlap without
    // width must draw nothing.
    const std::vector<Case> cases = {
        {"clip around the quad", UiFill::Whole, 1, {0, 0, 1000, 1000}, {100, 100, 200, 200}},
        {"clip over the right half", UiFill::Whole, 1, {200, 0, 500, 500}, {200, 100, 100, 200}},
        {"clip over a corner", UiFill::Whole, 1, {250, 50, 100, 100}, {250, 100, 50, 50}},
        {"clip inside the quad", UiFill::Whole, 1, {150, 150, 20, 30}, {150, 150, 20, 30}},
        {"clip beside the quad", UiFill::Whole, 1, {300, 100, 100, 100}, {}},
        {"bar cut by the clip", UiFill::Horizontal, 0.75f, {0, 0, 200, 500}, {100, 100, 100, 200}},
        {"bar end short of the clip", UiFill::Horizontal, 0.25f, {160, 0, 500, 500}, {}},
    };
    for (const Case& c : cases) {
        DrawList2D list;
        list.SetClip(c.clip);
        UiQuad quad;
        quad.rect = {100, 100, 200, 200};
        // Given as position and size, not as two corners: 0.2 + 0.4 = 0.6 across and 0.4 + 0.4 =
        // 0.8 down.
        quad.uv = {0.2f, 0.4f, 0.4f, 0.4f};
        quad.texture = list.Picture("Icon");
        quad.cornerRadius = 30;
        quad.fill = c.fill;
        quad.fillAmount = c.amount;
        list.Quad(quad);

        if (c.drawn.width == 0) {
            EXPECT_TRUE(list.Empty()) << c.name;
            EXPECT_TRUE(list.Batches().empty()) << c.name << ": no empty batch, no wasted draw";
            continue;
        }
        // Cutting a rectangle by a rectangle leaves a rectangle, so four vertices must do. The
        // loop below would pass without checking anything if the list were empty.
        ASSERT_EQ(list.Vertices().size(), 4u) << c.name;
        ExpectRectNear(Extent(list.Vertices()), c.drawn, c.name);
        for (const UiVertex& v : list.Vertices()) {
            // A vertex cut at x = 200 is halfway along the quad, so its u must be 0.2 + 0.5 * 0.4
            // = 0.4. Keeping the corner's old value would squeeze the picture into the part that
            // is left.
            EXPECT_NEAR(v.u, 0.2f + (v.x - 100) / 200 * 0.4f, 1e-5f) << c.name;
            EXPECT_NEAR(v.v, 0.4f + (v.y - 100) / 200 * 0.4f, 1e-5f) << c.name;
            // Local coordinates stay measured from the whole quad's centre, (200, 200), and
            // halfWidth stays 100. With the right half kept, localX runs from 0 to 100, so the
            // corner rounding still refers to the uncut shape.
            EXPECT_NEAR(v.localX, v.x - 200, 1e-4f) << c.name;
            EXPECT_NEAR(v.localY, v.y - 200, 1e-4f) << c.name;
            EXPECT_FLOAT_EQ(v.halfWidth, 100) << c.name;
            EXPECT_FLOAT_EQ(v.cornerRadius, 30) << c.name;
        }
    }
}

// A count-down wedge crossing the clip's edge is cut polygon by polygon: what is left covers
// exactly the overlap, with uvs still mapped over the whole picture.
TEST(UiClip, CutsWedgesToTheOverlap) {
    struct Case {
        std::string name;
        float amount;
        UiRect clip;
        float area;
    };
    // Areas are plain overlaps, because the wedge fills a square from 100 to 200 and not a circle.
    // It opens clockwise from the top, so amount 0.5 covers x from 150 to 200 and a clip ending at
    // 150 leaves 0. A quarter covers the top-right 50x50, which contains the whole 25x25 overlap
    // of the fourth case.
    const std::vector<Case> cases = {
        {"full disc square, left half kept", 1, {0, 0, 150, 1000}, 50 * 100},
        {"half wedge (right side), left half kept", 0.5f, {0, 0, 150, 1000}, 0},
        {"half wedge (right side), right half kept", 0.5f, {150, 0, 1000, 1000}, 50 * 100},
        {"quarter wedge, top-right corner kept", 0.25f, {175, 100, 100, 25}, 25 * 25},
        {"full, clip strip across the middle", 1, {0, 140, 1000, 20}, 100 * 20},
        {"full, clip around it", 1, {0, 0, 1000, 1000}, 100 * 100},
    };
    for (const Case& c : cases) {
        DrawList2D list;
        list.SetClip(c.clip);
        list.RadialFill({100, 100, 100, 100}, c.amount, Color::White(), list.Picture("Clock"));
        EXPECT_NEAR(CoveredArea(list), c.area, 0.5f) << c.name;
        // Area and bounds need each other: an empty list would pass the bounds, and the right area
        // in the wrong place would pass the sum. The slack of 1e-3 allows for float rounding at
        // the cut.
        for (const UiVertex& v : list.Vertices()) {
            EXPECT_GE(v.x, c.clip.x - 1e-3f) << c.name;
            EXPECT_LE(v.x, c.clip.Right() + 1e-3f) << c.name;
            EXPECT_GE(v.y, c.clip.y - 1e-3f) << c.name;
            EXPECT_LE(v.y, c.clip.Bottom() + 1e-3f) << c.name;
            EXPECT_NEAR(v.u, (v.x - 100) / 100, 1e-5f) << c.name;
            EXPECT_NEAR(v.v, (v.y - 100) / 100, 1e-5f) << c.name;
        }
    }
}

TEST(UiClip, ClearClipAndClearStopCutting) {
    DrawList2D list;
    // This clip does not touch the rectangle drawn below, so if it stayed active the rectangle
    // would vanish completely instead of being trimmed.
    list.SetClip({0, 0, 10, 10});
    list.ClearClip();
    list.Rectangle({100, 100, 50, 50}, Color::White());
    EXPECT_EQ(list.Vertices().size(), 4u);

    list.SetClip({0, 0, 10, 10});
    // Called while the clip is still set: Clear has to drop the clip along with the content, so
    // that a list used again starts uncut.
    list.Clear();
    list.Rectangle({100, 100, 50, 50}, Color::White());
    ExpectRectNear(Extent(list.Vertices()), {100, 100, 50, 50}, "after Clear");
}

// A scrolling row under a masked viewport: the viewport sits at (100, 100) 200x200, a row image
// reaches well past its edges, a sibling outside the viewport is not clipped.
class UiMaskTest : public testing::Test {
protected:
    // Must be the first member, as the initialisers of ui and canvas below create their objects in
    // it.
    Engine engine;
    UiSystem& ui = engine.CreateObject("Ui").AddComponent<UiSystem>();
    GameObject& canvas = MakeCanvas();

    GameObject& MakeCanvas() {
        GameObject& object = engine.CreateObject("Canvas");
        object.AddComponent<UiCanvasLayer>();
        return object;
    }

    // The rectangle is relative to the parent's top-left corner, and the box comes with a UiImage,
    // which the tests fetch to switch off its drawing or its raycasts.
    GameObject& Box(GameObject& parent, const std::string& name, UiRect rect) { return UiTestBox(engine, parent, name, rect); }

    // Turns a miss into the word "nothing", so hits and misses compare as strings and a failure
    // prints which object answered.
    std::string HitName(Vec2 canvasPoint) {
        const UiHit hit = ui.Raycast(canvasPoint);
        return hit ? hit.object->Name() : "nothing";
    }
};

TEST_F(UiMaskTest, PointsOutsideTheMaskDoNotHitWhatItClips) {
    // Covers the whole canvas behind the masks, so a point that a mask rejects must go on to the
    // object below and not just come back empty.
    Box(canvas, "Behind", {0, 0, 1080, 1920});
    GameObject& outer = Box(canvas, "Outer", {100, 100, 200, 200});
    outer.AddComponent<UiMask>();
    // Otherwise the mask's own picture would take the hit at (150, 150), and the case could not
    // tell whether Content had been cut.
    outer.GetComponent<UiImage>()->raycastTarget = false;
    GameObject& inner = Box(outer, "Inner", {150, 150, 200, 200});  // canvas (250, 250)-(450, 450)
    inner.AddComponent<UiMask>();
    inner.GetComponent<UiImage>()->raycastTarget = false;
    Box(inner, "Content", {-250, -250, 600, 600});  // canvas (0, 0)-(600, 600)

    struct Case {
        Vec2 point;
        std::string hit;
    };
    // The masks overlap in (250, 250)-(300, 300), and only there may Content be hit although it
    // reaches from 0 to 600. Left and top edges count as inside and right and bottom edges as
    // outside, so x = 299 hits and x = 300 does not.
    const std::vector<Case> cases = {
        {{275, 275}, "Content"},  // inside both masks
        {{150, 150}, "Behind"},   // inside the outer mask only
        {{350, 350}, "Behind"},   // inside the inner mask only
        {{50, 50}, "Behind"},     // inside the content, outside both masks
        {{299, 299}, "Content"},  // last pixel of the overlap
        {{300, 275}, "Behind"},   // the overlap's right edge is outside
    };
    for (const Case& c : cases) EXPECT_EQ(HitName(c.point), c.hit) << c.point.x << ", " << c.point.y;

    // (350, 350) lies inside the inner mask, which stays enabled, so the outer mask alone decided
    // the earlier miss at this point.
    outer.GetComponent<UiMask>()->SetEnabled(false);
    EXPECT_EQ(HitName({350, 350}), "Content") << "a disabled mask cuts nothing";
}

class UiMaskTextTest : public UiMaskTest {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, where the font pointer is
        // dereferenced for Build.
        if (UiTestFont() == nullptr) GTEST_SKIP() << "UI font not installed (fonts-wqy-microhei)";
    }
};

TEST_F(UiMaskTextTest, MaskCutsDrawingOfEverythingBelow) {
    GameObject& viewport = Box(canvas, "Viewport", {100, 100, 200, 200});
    viewport.AddComponent<UiMask>();
    GameObject& row = Box(viewport, "Row", {-50, 150, 400, 100});  // canvas (50, 250)-(450, 350)
    Box(row, "RowIcon", {0, 0, 80, 80});                            // canvas (50, 250)-(130, 330)
    Box(canvas, "Outside", {500, 500, 100, 100});

    DrawList2D list;
    ui.Build(list, *UiTestFont());
    const auto vertices = list.Vertices();
    // Four quads of four vertices, drawn parent before child and then the next sibling. This must
    // be an assert, because a subspan beyond the end is undefined behaviour.
    ASSERT_EQ(vertices.size(), 16u);
    ExpectRectNear(Extent(vertices.subspan(0, 4)), {100, 100, 200, 200}, "viewport itself");
    // The row covers (50, 250)-(450, 350) and the mask (100, 100)-(300, 300), which leaves x from
    // 100 to 300 and y from 250 to 300. The icon is cut by the same mask although it sits one
    // level deeper.
    ExpectRectNear(Extent(vertices.subspan(4, 4)), {100, 250, 200, 50}, "row");
    ExpectRectNear(Extent(vertices.subspan(8, 4)), {100, 250, 30, 50}, "row icon");
    ExpectRectNear(Extent(vertices.subspan(12, 4)), {500, 500, 100, 100}, "sibling after the mask");
}

TEST_F(UiMaskTextTest, GlyphsAreCutAtTheMaskEdge) {
    GameObject& viewport = Box(canvas, "Viewport", {100, 100, 200, 100});
    viewport.AddComponent<UiMask>();
    // Switches off only the picture, so that the extent measured below comes from glyphs alone;
    // the mask on the same object has to keep cutting.
    viewport.GetComponent<UiImage>()->SetEnabled(false);
    // Starts at canvas (40, 110), 60 to the left of the mask, so the text begins outside and has
    // to be cut on that side.
    UiLabel& label = Box(viewport, "Label", {-60, 10, 600, 100}).AddComponent<UiLabel>();
    label.Owner().GetComponent<UiImage>()->SetEnabled(false);
    label.text = "WWWWWWWWWWWW";
    label.size = 80;

    DrawList2D list;
    ui.Build(list, *UiTestFont());
    ASSERT_FALSE(list.Empty());
    const UiRect drawn = Extent(list.Vertices());
    EXPECT_GE(drawn.x, 100 - 1e-3f);
    EXPECT_LE(drawn.Right(), 300 + 1e-3f);
    EXPECT_GE(drawn.y, 100 - 1e-3f);
    EXPECT_LE(drawn.Bottom(), 200 + 1e-3f);
    // The bounds above would also hold if glyphs crossing an edge were dropped whole. Reaching
    // within 1 of both edges shows that they are cut there instead.
    EXPECT_NEAR(drawn.x, 100, 1) << "the first glyph starts left of the mask and is cut, not dropped";
    EXPECT_NEAR(drawn.Right(), 300, 1) << "the text runs past the right edge and is cut there";
}

}  // namespace
