/*
 * Paints rectangles and text into a picture in memory and checks single pixels of the result. Both
 * tests start from a white picture, so whatever differs from white was painted.
 */
#include "platform/render/ui/ImagePainter.h"

#include "platform/render/ui/Font.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Holds the bytes as int, so expectations compare them as numbers.
struct Rgba {
    int r, g, b, a;
};

Rgba At(const Image& image, int x, int y) {
    const uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(ImagePainterTest, RectanglesBlendByColourAlphaAndEdgeCoverage) {
    ImagePainter paint(8, 4, Color::White());
    paint.Rectangle({1, 0, 2, 4}, Color::Black());
    // Half red over white leaves red at 255 and halves green to 127.5, hence the tolerance of 1
    // around 128 below.
    paint.Rectangle({4, 0, 1, 4}, {1, 0, 0, 0.5f});
    paint.Rectangle({5.5f, 0, 1, 4}, Color::Black());  // half of column 5, half of column 6
    paint.Rectangle({-3, -3, 2, 2}, Color::Black());   // wholly off the picture: nothing
    const Image& image = paint.Picture();
    EXPECT_EQ(At(image, 0, 1).r, 255);
    EXPECT_EQ(At(image, 1, 1).r, 0);
    EXPECT_EQ(At(image, 2, 3).g, 0);
    EXPECT_EQ(At(image, 3, 1).r, 255);
    EXPECT_EQ(At(image, 4, 2).r, 255);
    EXPECT_NEAR(At(image, 4, 2).g, 128, 1);
    EXPECT_NEAR(At(image, 5, 0).r, 128, 1);
    EXPECT_NEAR(At(image, 6, 0).r, 128, 1);
    EXPECT_EQ(At(image, 7, 0).r, 255);
    EXPECT_EQ(At(image, 0, 0).a, 255);
}

TEST(ImagePainterTest, TextInksItsBoxAndNothingElse) {
    std::string error;
    std::unique_ptr<Font> font = Font::LoadUiFont({}, error);
    if (!font) GTEST_SKIP() << error;
    ImagePainter paint(200, 80, Color::White());
    TextStyle style;
    style.size = 32;
    style.color = Color::Black();
    const UiRect box{20, 20, 120, 40};
    paint.Text(*font, "Stage 12", box, style);
    const Image& image = paint.Picture();
    int inside = 0, outside = 0, solid = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Black text on white makes the missing red a measure of ink, from 0 to 255. Pixels
            // below 16 are ignored as faint edges.
            const int ink = 255 - At(image, x, y).r;
            if (ink < 16) continue;
            // Allows 4 pixels above and below, so rows 16 to 63 count as inside for this box, but
            // nothing to the left or right.
            const bool in = x >= box.x && x < box.Right() && y >= box.y - 4 && y < box.Bottom() + 4;
            (in ? inside : outside) += 1;
            if (ink > 240) ++solid;
        }
    }
    EXPECT_GT(inside, 150) << "the letters are drawn";
    EXPECT_GT(solid, 50) << "strokes are solid, not a blur";
    EXPECT_EQ(outside, 0);
}

}  // namespace
