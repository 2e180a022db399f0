#pragma once

// A rectangle of whole pixels (or screen points), origin at the top left, y down.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;

    bool Contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    friend constexpr bool operator==(PixelRect a, PixelRect b) = default;
};

// The game is a portrait picture. In a window of any shape it is drawn as large as fits, centred,
// at a shape between these two, with plain bands at the sides of a wide window (pillarbox) or above
// and below a very tall one (letterbox). The HUD and the camera never see a landscape picture.
struct PictureFrame {
    static constexpr float kWidest = 9.0f / 16.0f;    // width over height
    static constexpr float kTallest = 9.0f / 21.0f;

    // Where the picture goes in a `width` x `height` area (a window in points or a drawable in pixels).
    static PixelRect Fit(int width, int height);
};

// Where a window of `width` x `height` points goes on a display's usable area (without task bars),
// with `top`, `left`, `bottom`, `right` border sizes around it (the title bar is usually the top):
// it keeps its size and is centred when it fits; otherwise it shrinks, keeping its shape, until its
// frame fits. The result is the client area.
PixelRect PlaceWindow(int width, int height, PixelRect usable, int top, int left, int bottom, int right);
