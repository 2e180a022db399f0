#include "platform/render/ui/UiRenderer2D.h"

#include "platform/Window.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ui/DrawList2D.h"
#include "UiTestFont.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// 270 x 480 pixels: a quarter of the reference canvas, so canvas coordinates divide by four.
constexpr int kWidth = 270;
constexpr int kHeight = 480;

struct Pixel {
    int r, g, b, a;
};

Pixel At(const Image& image, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
}

// Pixels in [x0, x1) x [y0, y1) brighter than the dark background.
int LitPixels(const Image& image, int x0, int y0, int x1, int y1) {
    int lit = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) lit += At(image, x, y).g > 96 ? 1 : 0;
    return lit;
}

TEST(UiRenderer2DTest, DrawsAPanelAndCjkTextOffscreen) {
    if (UiTestFont() == nullptr) GTEST_SKIP() << "UI font not installed";
    std::string error;
    const std::unique_ptr<Window> window = Window::OpenOffscreen(kWidth, kHeight, error);
    if (!window) GTEST_SKIP() << "no GL context: " << error;
    {
        RenderTarget target(kWidth, kHeight);
        ASSERT_TRUE(target.Valid());
        UiRenderer2D renderer(BLOBTRAPS_SOURCE_ASSETS);
        ASSERT_TRUE(renderer.Valid());

        DrawList2D list;
        list.Rectangle({40, 40, 400, 200}, {1, 0, 0, 1}, 40);
        TextStyle style;
        style.size = 200;
        style.color = {0, 1, 0, 1};
        list.Text(*UiTestFont(), "关卡", {40, 400, 1000, 300}, style);

        target.Bind();
        glClearColor(0, 0, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer.Draw(list, kWidth, kHeight);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(renderer.DrawCalls(), 1);  // the panel joins the text's batch
        const Image image = target.Read();

        // The panel: solid red inside (canvas 40..440 x 40..240, so pixels 10..110 x 10..60), the
        // rounded corner left clear.
        const Pixel inside = At(image, 60, 35);
        EXPECT_GT(inside.r, 240);
        EXPECT_LT(inside.g, 16);
        EXPECT_LT(At(image, 10, 10).r, 16);
        // Below the top-left corner's rounding the edge is filled again.
        EXPECT_GT(At(image, 11, 35).r, 200);

        // The text: green ink in its line (canvas y 400..about 600, pixels 100..150) and none below it.
        const int ink = LitPixels(image, 10, 100, kWidth, 160);
        EXPECT_GT(ink, 300);
        EXPECT_EQ(LitPixels(image, 0, 170, kWidth, kHeight), 0);
        // Two characters side by side: ink on both halves of the line.
        const float lineWidth = MeasureText(*UiTestFont(), "关卡", style).x / 4;
        const int middle = 10 + static_cast<int>(lineWidth / 2);
        EXPECT_GT(LitPixels(image, 10, 100, middle, 160), 100);
        EXPECT_GT(LitPixels(image, middle, 100, 10 + static_cast<int>(lineWidth), 160), 100);
    }
}

}  // namespace
