#pragma once
#include "platform/engine/Math.h"

#include <cstdint>

// A rectangle on the reference canvas: origin top-left, y down, in canvas pixels.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;

    float Right() const { return x + width; }
    float Bottom() const { return y + height; }
    Vec2 Centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
    friend constexpr bool operator==(UiRect a, UiRect b) = default;
};

enum class TextAlign : uint8_t { Left, Centre, Right };
enum class TextVerticalAlign : uint8_t { Top, Middle, Bottom };

// How the 1080x1920 reference canvas lands on a drawable. It matches width: the canvas is always
// 1080 wide and as tall as the window's shape makes it (1920 at 9:16, more on a taller phone, less
// on a squat window). That is the same rule Window uses for pointer positions (540 logical units
// wide), so a canvas position is always twice a pointer position, and a HUD anchored to the top
// and bottom edges stays on screen on every portrait shape without black bars.
struct UiCanvas {
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;

    float scale = 1;  // drawable pixels per canvas pixel
    float width = kReferenceWidth;
    float height = kReferenceHeight;  // the visible canvas height

    static UiCanvas ForDrawable(int pixelWidth, int pixelHeight) {
        UiCanvas canvas;
        if (pixelWidth <= 0 || pixelHeight <= 0) return canvas;
        canvas.scale = static_cast<float>(pixelWidth) / kReferenceWidth;
        canvas.height = static_cast<float>(pixelHeight) / canvas.scale;
        return canvas;
    }
    Vec2 ToCanvas(Vec2 drawablePixel) const { return drawablePixel * (1 / scale); }
    Vec2 ToDrawable(Vec2 canvasPixel) const { return canvasPixel * scale; }
};
