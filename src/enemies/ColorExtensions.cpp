/*
 * Turns colours into hex text and compares them by it.
 */
#include "enemies/ColorExtensions.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {
// Clamps first, then rounds to nearest: 0.5 becomes 128 and 1.2 becomes 255.
int To8Bit(float channel) { return static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

std::string ColorExtensions::ToHexRgb(Color color) {
    return fmt::format("{:02X}{:02X}{:02X}", To8Bit(color.r), To8Bit(color.g), To8Bit(color.b));
}

bool ColorExtensions::IsEqualTo(Color color, Color other) { return ToHexRgb(color) == ToHexRgb(other); }
