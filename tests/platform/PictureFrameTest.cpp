/*
 * Checks the two calculations that turn sizes into pixel rectangles: fitting the portrait picture
 * into a window of any shape, and placing a window with its frame on a display. Both are table
 * tests whose expected values pin down the rounding as well as the shape.
 */
#include "platform/PictureFrame.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace {

// The width is at most 9/16 of the height: 1080 gives 607.5, rounded to 608, and (1920 - 608) / 2
// leaves 656 on the left. The height is at most 21/9 of the width: 540 gives 1260, and half of the
// remaining 140 is 70.
TEST(PictureFrameTest, KeepsThePortraitShapeWithBandsWhereTheWindowIsOtherwise) {
    struct Case {
        int width, height;
        PixelRect picture;
    };
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}},         // the game's own shape
        {1080, 1920, {0, 0, 1080, 1920}},     // at twice the density
        {1920, 1080, {656, 0, 608, 1080}},    // landscape fullscreen: pillarbox
        {1366, 768, {467, 0, 432, 768}},
        {540, 1100, {0, 0, 540, 1100}},       // a taller phone shape is kept as it is
        {540, 1400, {0, 70, 540, 1260}},      // beyond the tallest: letterbox
        {600, 960, {30, 0, 540, 960}},        // a little wide
        {1, 1, {0, 0, 1, 1}},
        {0, 960, {}},                         // minimised
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} x {}", c.width, c.height));
        const PixelRect picture = PictureFrame::Fit(c.width, c.height);
        EXPECT_EQ(picture, c.picture) << picture.x << ", " << picture.y << ", " << picture.width << " x " << picture.height;
    }
}

// Beside the task bar, 728 - 32 leaves 696 of height, and 9/16 of that is 391.5, cut to 391.
TEST(PictureFrameTest, PlacesTheWindowWithItsFrameInsideTheUsableArea) {
    struct Case {
        const char* name;
        int width, height;
        PixelRect usable;
        PixelRect placed;
    };
    // Frames of 30 points on top and 2 elsewhere.
    const Case cases[] = {
        {"fits: centred", 540, 960, {0, 0, 1920, 1080}, {690, 74, 540, 960}},
        {"too tall: shrinks in shape", 540, 960, {0, 0, 1366, 768}, {476, 30, 414, 736}},
        {"a task bar on top", 540, 960, {0, 40, 1366, 728}, {487, 70, 391, 696}},
        {"a second display to the right", 540, 960, {1920, 0, 1366, 768}, {2396, 30, 414, 736}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelRect placed = PlaceWindow(c.width, c.height, c.usable, 30, 2, 2, 2);
        EXPECT_EQ(placed, c.placed) << placed.x << ", " << placed.y << ", " << placed.width << " x " << placed.height;
        // The placed rectangle excludes the frame, so the frame's thickness is added on each side
        // before comparing with the usable area.
        EXPECT_GE(placed.x - 2, c.usable.x);
        EXPECT_GE(placed.y - 30, c.usable.y);
        EXPECT_LE(placed.x + placed.width + 2, c.usable.x + c.usable.width);
        EXPECT_LE(placed.y + placed.height + 2, c.usable.y + c.usable.height);
    }
}

}  // namespace
