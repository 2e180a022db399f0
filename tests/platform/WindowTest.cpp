#include "platform/Window.h"

#include "platform/engine/Input.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

// Presses (and releases) the left button at a window point, as the desktop would report it.
void Press(float x, float y) {
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        event.button.which = 0;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = static_cast<Sint32>(x);
        event.button.y = static_cast<Sint32>(y);
        SDL_PushEvent(&event);
    }
}

// Presses on the picture reach the game in the 540-wide logical screen over the picture, wherever
// the bands put it; presses on a band do not reach it at all.
TEST(WindowTest, PressesAreMappedThroughTheBandsOntoThePicture) {
    struct Case {
        int width, height;
        Vec2 press;  // window points
        bool reaches;
        Vec2 logical;
    };
    const Case cases[] = {
        {540, 960, {270, 480}, true, {270, 480}},
        {1080, 1920, {1078, 0}, true, {539, 0}},     // a bigger window scales
        {1200, 600, {600, 300}, true, {270, 480}},    // landscape: the picture's middle
        {1200, 600, {431, 0}, true, {0, 0}},          // its top left corner
        {1200, 600, {100, 300}, false, {}},           // the left band
        {540, 1400, {270, 70}, true, {270, 0}},       // very tall: under the top band
        {540, 1400, {270, 20}, false, {}},            // on it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} x {} at {}, {}", c.width, c.height, c.press.x, c.press.y));
        std::string error;
        const std::unique_ptr<Window> window = Window::OpenOffscreen(c.width, c.height, error);
        if (!window) GTEST_SKIP() << "no offscreen window: " << error;
        const PixelRect picture = PictureFrame::Fit(c.width, c.height);
        EXPECT_NEAR(window->LogicalSize().y, 540.0f * static_cast<float>(picture.height) / static_cast<float>(picture.width), 0.01f);
        Input input;
        window->PollEvents(input);  // whatever the new window reported
        input.BeginFrame();
        Press(c.press.x, c.press.y);
        window->PollEvents(input);
        input.BeginFrame();
        EXPECT_EQ(input.PointerWentDown(), c.reaches);
        if (c.reaches) {
            EXPECT_NEAR(input.PointerPosition().x, c.logical.x, 1.0f);
            EXPECT_NEAR(input.PointerPosition().y, c.logical.y, 1.0f);
        }
    }
}

}  // namespace
