#pragma once
#include "platform/engine/Random.h"
#include "platform/engine/Tween.h"

#include <functional>
#include <vector>

// A shake along one axis: `vibrato` swings a second, each turning back by 180 degrees give or take
// `randomness` (only the horizontal share of the swing counts), shrinking to nothing when `fadeOut`
// is set, and ending at rest.
struct ShakeSettings {
    float duration = 0.5f;
    float strength = 30;
    int vibrato = 10;
    float randomness = 90;  // degrees
    bool snapping = false;  // whole units only
    bool fadeOut = true;
};

// The offsets a shake passes through, in order; the last is 0.
std::vector<float> ShakeOffsets(const ShakeSettings& settings, Random& random);

// Tweens `apply(offset)` through a shake's offsets and ends on apply(0).
TweenHandle DoShake(TweenRunner& tweens, const ShakeSettings& settings, Random& random, std::function<void(float)> apply);
