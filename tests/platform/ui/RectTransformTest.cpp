/*
 * Checks the layout arithmetic that turns anchors, pivot, offset and size into a rectangle, with y
 * growing downwards. The first test feeds PlaceIn a fixed parent rectangle. The second builds a
 * tree of objects and expects WorldRect and UiSystem::Collect to give the same rectangle through
 * nested parents. The last runs the arithmetic backwards: AnchoredPositionFor finds an offset for
 * a wanted point, and WorldRect confirms that the pivot lands there.
 */
#include "platform/ui/RectTransform.h"

#include "platform/engine/Engine.h"
#include "platform/ui/UiCanvasLayer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Its origin is not zero, so forgetting to add the parent's position fails the cases. The right
// edge is at 500 and the bottom at 1000.
constexpr UiRect kParent{100, 200, 400, 800};

struct PlaceCase {
    std::string name;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    float scale;
    // Applies to the offset and sizeDelta but not to kParent, which is already in final units: at
    // 0.5 an offset of 10 adds 5 to the parent's 100, and 100x60 becomes 50x30.
    float parentScale;
    UiRect expected;
};

// Uses non-fatal checks, so one wrong edge does not hide the others, and the case name tells which
// row of a table failed.
void ExpectRect(UiRect actual, UiRect expected, const std::string& name) {
    EXPECT_FLOAT_EQ(actual.x, expected.x) << name;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << name;
    EXPECT_FLOAT_EQ(actual.width, expected.width) << name;
    EXPECT_FLOAT_EQ(actual.height, expected.height) << name;
}

TEST(UiRectTransform, PlacesByAnchorsPivotAndOffsets) {
    // Size is the anchor span times the parent's size plus sizeDelta. For the inset row that is
    // 400 - 40 = 360 by 800 - 60 = 740; the pivot sits at the parent's centre (300, 600), so the
    // corner is (300 - 180, 600 - 370) = (120, 230). In the bottom-right row the pivot is at (500
    // - 16, 1000 - 24) = (484, 976), and taking off 50x30 gives (434, 946).
    const std::vector<PlaceCase> cases = {
        {"stretch fills the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, 1, 1, kParent},
        {"stretch inset by a negative size", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-40, -60}, 1, 1, {120, 230, 360, 740}},
        {"stretch shifted keeps its size", {0, 0}, {1, 1}, {0.5f, 0.5f}, {10, -20}, {}, 1, 1, {110, 180, 400, 800}},
        {"top-left corner, pivot top-left", {0, 0}, {0, 0}, {0, 0}, {16, 24}, {50, 30}, 1, 1, {116, 224, 50, 30}},
        {"bottom-right corner, pivot bottom-right", {1, 1}, {1, 1}, {1, 1}, {-16, -24}, {50, 30}, 1, 1, {434, 946, 50, 30}},
        {"centre anchor, centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {100, 60}, 1, 1, {250, 570, 100, 60}},
        {"top bar: stretched across, fixed height", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 120}, 1, 1, {100, 210, 400, 120}},
        {"own scale grows about the pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {}, {100, 60}, 2, 1, {300, 600, 200, 120}},
        {"parent scale scales offsets and size", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 60}, 1, 0.5f, {105, 205, 50, 30}},
        {"scale 0 collapses onto the pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {100, 60}, 0, 1, {300, 600, 0, 0}},
    };
    for (const PlaceCase& c : cases) {
        RectTransform rect;
        rect.anchorMin = c.anchorMin;
        rect.anchorMax = c.anchorMax;
        rect.pivot = c.pivot;
        rect.anchoredPosition = c.anchoredPosition;
        rect.sizeDelta = c.sizeDelta;
        rect.scale = c.scale;
        ExpectRect(rect.PlaceIn(kParent, c.parentScale), c.expected, c.name);
    }
}

// Nested parents: a scaled panel, an object without a RectTransform in between, and an icon in
// the panel's corner. The icon must follow the panel's scale about the panel's pivot, and the
// system must agree with WorldRect.
TEST(UiRectTransform, NestedParentsCarryRectAndScale) {
    Engine engine;
    UiSystem& ui = engine.CreateObject("Ui").AddComponent<UiSystem>();
    ui.SetScreen(UiCanvas::ForDrawable(1080, 2160));  // a taller phone: 1080x2160 canvas

    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<UiCanvasLayer>();
    GameObject& panel = engine.CreateObject("Panel", &canvas);
    RectTransform& panelRect = panel.AddComponent<RectTransform>();
    panelRect.SetFixed({0.5f, 0.5f}, {600, 400});
    // Shrinks the panel about its centre, which stays at (540, 1080), and also halves the sizes
    // and offsets of what hangs below it.
    panelRect.scale = 0.5f;
    GameObject& group = engine.CreateObject("Group", &panel);  // no RectTransform: passes the panel's through
    GameObject& icon = engine.CreateObject("Icon", &group);
    RectTransform& iconRect = icon.AddComponent<RectTransform>();
    // Both anchors meet in the panel's top-right corner and the pivot is the icon's own top-right
    // corner, so a negative x offset moves it inwards.
    iconRect.anchorMin = iconRect.anchorMax = {1, 0};
    iconRect.pivot = {1, 0};
    iconRect.sizeDelta = {100, 80};
    // The panel's right edge is 390 + 300 = 690. The offset counts as -10 and the width as 50, so
    // the icon's left edge is 630; its top is 980 + 10 = 990.
    iconRect.anchoredPosition = {-20, 20};
    icon.AddComponent<UiImage>();

    // Panel: 300x200 centred on (540, 1080) -> (390, 980). Icon in its top-right corner, offsets halved.
    const UiRect expected{390 + 300 - 10 - 50, 980 + 10, 50, 40};
    const Vec2 screen{ui.Screen().width, ui.Screen().height};
    ExpectRect(iconRect.WorldRect(screen), expected, "WorldRect");
    const auto elements = ui.Collect();
    // Only the icon carries an image, so the canvas, panel and group add no elements. The assert
    // also protects the elements[0] access below.
    ASSERT_EQ(elements.size(), 1u);
    ExpectRect(elements[0].rect, expected, "collected");
}

// Effects put an element on a point found elsewhere (a coin flying to a counter): whatever the
// element's anchors and pivot and its parents' placement and scale, the anchoredPosition returned
// must land its pivot on that point.
TEST(UiRectTransform, AnchoredPositionForLandsThePivotOnThePoint) {
    struct Case {
        std::string name;
        Vec2 anchorMin, anchorMax, pivot;
        float ownScale;
        bool underPanel;  // under a scaled, off-centre panel rather than on the canvas
        Vec2 point;
    };
    // The points need not lie inside the parent or even on the canvas, as x = -50 shows; an
    // implementation that clamps would fail.
    const std::vector<Case> cases = {
        {"on the canvas, centre anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, 1, false, {100, 1700}},
        {"on the canvas, bottom-right anchor, corner pivot", {1, 1}, {1, 1}, {1, 1}, 1, false, {540, 960}},
        {"own scale does not move the pivot", {0, 0}, {0, 0}, {0.2f, 0.7f}, 3, false, {10, 20}},
        {"under a panel, centre anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, 1, true, {900, 300}},
        {"under a panel, stretched with an odd pivot", {0.1f, 0.2f}, {0.7f, 0.9f}, {0.25f, 1}, 1, true, {-50, 2000}},
    };
    for (const Case& c : cases) {
        Engine engine;
        const Vec2 screen{1080, 2160};
        GameObject& canvas = engine.CreateObject("Canvas");
        canvas.AddComponent<UiCanvasLayer>();
        GameObject* parent = &canvas;
        if (c.underPanel) {
            GameObject& panel = engine.CreateObject("Panel", &canvas);
            RectTransform& panelRect = panel.AddComponent<RectTransform>();
            // Two nested parents, away from the centre and scaled by 0.5 and 0.8, so the offset
            // returned for the item has to undo both scales and not just the nearest one.
            panelRect.SetFixed({0, 1}, {600, 400}, {350, -300});
            panelRect.scale = 0.5f;
            GameObject& inner = engine.CreateObject("Inner", &panel);
            RectTransform& innerRect = inner.AddComponent<RectTransform>();
            innerRect.SetFixed({1, 0}, {300, 200}, {-40, 60});
            innerRect.scale = 0.8f;
            parent = &inner;
        }
        GameObject& item = engine.CreateObject("Item", parent);
        RectTransform& rect = item.AddComponent<RectTransform>();
        rect.anchorMin = c.anchorMin;
        rect.anchorMax = c.anchorMax;
        rect.pivot = c.pivot;
        rect.sizeDelta = {120, 80};
        rect.scale = c.ownScale;

        // Comes after the other fields are set, because the answer depends on the anchors and
        // pivot; changing those later would move the pivot off the point.
        rect.anchoredPosition = rect.AnchoredPositionFor(c.point, screen);
        const UiRect placed = rect.WorldRect(screen);
        // Recovers the pivot from the placed rectangle. With own scale 3 and pivot (0.2, 0.7), the
        // 120x80 item covers 360x240, so the pivot is 72 right of and 168 below its corner; for
        // the point (10, 20) the corner must be at (-62, -148).
        EXPECT_NEAR(placed.x + placed.width * c.pivot.x, c.point.x, 0.01f) << c.name;
        EXPECT_NEAR(placed.y + placed.height * c.pivot.y, c.point.y, 0.01f) << c.name;
    }
}

}  // namespace
