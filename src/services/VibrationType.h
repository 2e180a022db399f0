#pragma once
#include <cstdint>

// The game's haptic cues, as its callers name them. Win is a short pattern of light cues.
enum class VibrationType : std::int32_t { Selection = 0, Light = 1, Medium = 2, Heavy = 3, Win = 4 };
