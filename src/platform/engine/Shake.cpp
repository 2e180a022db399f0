/*
 * Builds the list of offsets a shake swings through and plays it back as a tween. The random draws
 * are made up front, one for the starting angle and one per swing, so playback itself draws
 * nothing.
 */
#include "platform/engine/Shake.h"

#include <algorithm>
#include <cmath>
#include <memory>

std::vector<float> ShakeOffsets(const ShakeSettings& settings, Random& random) {
    // At least one swing, even for a zero duration. With vibrato 10 over 0.5 s there are 5, and a
    // fading strength of 30 gives 30, 24, 18, 12 and 6 before the closing 0.
    const int swings = std::max(1, static_cast<int>(std::lround(settings.vibrato * settings.duration)));
    std::vector<float> offsets;
    float angle = random.Range(0.0f, 360.0f);
    for (int i = 0; i < swings; ++i) {
        const float strength = settings.fadeOut ? settings.strength * (1 - static_cast<float>(i) / swings) : settings.strength;
        // Each swing turns back, give or take the randomness; only its horizontal share counts.
        angle += 180 + random.Range(-settings.randomness, settings.randomness);
        float offset = strength * std::cos(angle * 3.14159265f / 180);
        if (settings.snapping) offset = std::round(offset);
        offsets.push_back(offset);
    }
    offsets.push_back(0);
    return offsets;
}

TweenHandle DoShake(TweenRunner& tweens, const ShakeSettings& settings, Random& random, std::function<void(float)> apply) {
    const auto offsets = std::make_shared<std::vector<float>>(ShakeOffsets(settings, random));
    return tweens.Value(0, 1, settings.duration, [offsets, apply](float t) {
        // Straight lines from rest through every swing and back to rest.
        const float position = t * static_cast<float>(offsets->size());
        // With 6 offsets, t = 0.25 gives position 1.5: index 1, halfway from offset 0 to offset 1.
        // At t = 1 the position is 6, past the end, so the index is held at 5 and the blend
        // becomes 1.
        const auto index = std::min(static_cast<std::size_t>(position), offsets->size() - 1);
        const float from = index == 0 ? 0 : (*offsets)[index - 1];
        const float blend = std::clamp(position - static_cast<float>(index), 0.0f, 1.0f);
        apply(from + ((*offsets)[index] - from) * blend);
    }).SetEase(Ease::Linear);
}
