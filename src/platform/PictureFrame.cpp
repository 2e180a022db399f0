/*
 * Works out centred rectangles in whole units: a portrait picture inside an area, and a window
 * with its borders inside a display's usable area.
 */
#include "platform/PictureFrame.h"

#include <algorithm>
#include <cmath>

PixelRect PictureFrame::Fit(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const float shape = static_cast<float>(width) / static_cast<float>(height);
    PixelRect picture{0, 0, width, height};
    // A 1920 x 1080 area is too wide: the height stays, the width becomes 607.5 rounded to 608,
    // and x is 656. A 900 x 2400 one is too tall: the height becomes 2100 and y is 150.
    if (shape > kWidest) {
        picture.width = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * kWidest)));
    } else if (shape < kTallest) {
        picture.height = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) / kTallest)));
    }
    picture.x = (width - picture.width) / 2;
    picture.y = (height - picture.height) / 2;
    return picture;
}

PixelRect PlaceWindow(int width, int height, PixelRect usable, int top, int left, int bottom, int right) {
    const int roomX = usable.width - left - right;
    const int roomY = usable.height - top - bottom;
    if (width <= 0 || height <= 0 || roomX <= 0 || roomY <= 0) return {usable.x + left, usable.y + top, std::max(width, 1), std::max(height, 1)};
    // The 1.0 keeps a small window from being enlarged. With 1358 x 720 of room, 540 x 960 shrinks
    // by 0.75 to 405 x 720; rounding down keeps it within the room.
    const double shrink = std::min({1.0, static_cast<double>(roomX) / width, static_cast<double>(roomY) / height});
    PixelRect placed;
    placed.width = std::max(1, static_cast<int>(std::floor(width * shrink)));
    placed.height = std::max(1, static_cast<int>(std::floor(height * shrink)));
    placed.x = usable.x + left + (roomX - placed.width) / 2;
    placed.y = usable.y + top + (roomY - placed.height) / 2;
    return placed;
}
