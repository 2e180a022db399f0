#pragma once
#include "platform/engine/Math.h"

#include <string>

struct ColorExtensions {
    // Same colour as far as a six-digit hex RGB can tell: channels equal in 8 bits, alpha ignored.
    static bool IsEqualTo(Color color, Color other);
    static std::string ToHexRgb(Color color);
};
