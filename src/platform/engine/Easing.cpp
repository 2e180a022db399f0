/*
 * Maps a tween's progress to its blend value, one formula for each curve. Evaluate clamps t, hands
 * the flash family to Flash, pins the two ends of the other curves, and then picks the formula.
 * The helpers in the unnamed namespace hold the longer curves and rely on that clamping. No state
 * is kept, so calls may come in any order. The two Default functions supply the shape parameters
 * when a caller names only an ease.
 */
#include "platform/engine/Easing.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Four arcs of one parabola, joined where each reaches 1. Since n is d squared, the first hits 1
// at t = 1 / 2.75. The second is centred on 1.5 / 2.75 and dips to 0.75; half a unit off centre
// adds 0.25, so it meets its neighbours at 1. Changing one constant alone opens a jump.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The phase shift that makes the wave start from zero; an amplitude below 1 could not reach the end.
// A period of zero would divide by zero, so it falls back to the usual one.
float ElasticShift(float& amplitude, float& period) {
    if (period <= 0) period = kElasticPeriod;
    if (amplitude < 1) {
        amplitude = 1;
        // Same result as the formula below at amplitude 1, where the arcsine is a quarter turn: a
        // period of 0.3 gives 0.075.
        return period / 4;
    }
    return period / (2 * kPi) * std::asin(1 / amplitude);
}

float InElastic(float t, float amplitude, float period) {
    // This call also corrects the local amplitude and period, so it must come before the wave uses
    // them.
    const float s = ElasticShift(amplitude, period);
    return -(amplitude * std::exp2(10 * (t - 1)) * std::sin((t - 1 - s) * 2 * kPi / period));
}

float OutElastic(float t, float amplitude, float period) {
    const float s = ElasticShift(amplitude, period);
    return amplitude * std::exp2(-10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

float InOutElastic(float t, float amplitude, float period) {
    const float s = ElasticShift(amplitude, period);
    const float u = 2 * t - 1;
    const float wave = amplitude * std::sin((u - s) * 2 * kPi / period);
    // At u = 0 the wave is -1, so the halves meet: 0.5 from the left and -0.5 + 1 from the right.
    return u < 0 ? -0.5f * std::exp2(10 * u) * wave : 0.5f * std::exp2(-10 * u) * wave + 1;
}

float InOutBack(float t, float overshoot) {
    // Penner's factor, so the in-out overshoot matches the one-sided eases'.
    const float s = overshoot * 1.525f;
    if (t < 0.5f) {
        const float u = 2 * t;
        return u * u * ((s + 1) * u - s) / 2;
    }
    const float u = 2 * t - 2;
    return (u * u * ((s + 1) * u + s) + 2) / 2;
}

// A triangle wave with `count` peaks over [0, 1], under a straight envelope set by `decay`.
float Flash(float t, float count, float decay) {
    // No flashes means the start value throughout.
    if (count <= 0) return 0;
    const float phase = t * count;
    // With count 1, t = 0.25 gives 0.5, t = 0.5 gives the peak of 1, and t = 1 is back at 0.
    const float wave = 1 - std::abs(2 * (phase - std::floor(phase)) - 1);
    decay = std::clamp(decay, -1.0f, 1.0f);
    const float envelope = decay >= 0 ? 1 - decay * t : 1 + decay * (1 - t);
    return wave * envelope;
}

// Both halves give 0.5 at the middle. For power 3 the left one is 4 * t^3, and 4 * 0.125 = 0.5.
float InOutPower(float t, int power) {
    return t < 0.5f ? std::pow(2.0f, float(power - 1)) * std::pow(t, float(power))
                    : 1 - std::pow(2 - 2 * t, float(power)) / 2;
}

}  // namespace

float DefaultOvershootOrAmplitude(Ease ease) {
    switch (ease) {
        case Ease::InElastic:
        case Ease::OutElastic:
        case Ease::InOutElastic: return kElasticAmplitude;
        case Ease::Flash:
        case Ease::InFlash:
        case Ease::OutFlash:
        case Ease::InOutFlash: return kFlashCount;
        default: return kBackOvershoot;
    }
}

float DefaultPeriod(Ease ease) {
    switch (ease) {
        case Ease::InElastic:
        case Ease::OutElastic: return kElasticPeriod;
        case Ease::InOutElastic: return kInOutElasticPeriod;
        case Ease::Flash:
        case Ease::InFlash:
        case Ease::OutFlash:
        case Ease::InOutFlash: return kFlashDecay;
        default: return 0;
    }
}

float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Flashes return before the ends are pinned, because a whole number of them must finish on 0
    // rather than 1.
    switch (ease) {
        case Ease::Flash: return Flash(t, overshootOrAmplitude, period);
        case Ease::InFlash: return Flash(t * t, overshootOrAmplitude, period);
        case Ease::OutFlash: return Flash(t * (2 - t), overshootOrAmplitude, period);
        case Ease::InOutFlash: return Flash(InOutPower(t, 2), overshootOrAmplitude, period);
        default: break;
    }
    // Exact ends, so a finished tween sits precisely on its end value.
    if (t <= 0) return 0;
    if (t >= 1) return 1;

    // Out curves are their In curves turned round: 1 - In(1 - t).
    const float inv = 1 - t;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - inv * inv;
        case Ease::InOutQuad: return InOutPower(t, 2);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - inv * inv * inv;
        case Ease::InOutCubic: return InOutPower(t, 3);
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1 - inv * inv * inv * inv;
        case Ease::InOutQuart: return InOutPower(t, 4);
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: return 1 - inv * inv * inv * inv * inv;
        case Ease::InOutQuint: return InOutPower(t, 5);
        // At t = 0 this would yield 2^-10, about 0.001, which the early return above replaces with
        // 0.
        case Ease::InExpo: return std::exp2(10 * t - 10);
        case Ease::OutExpo: return 1 - std::exp2(-10 * t);
        case Ease::InOutExpo: return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(10 - 20 * t)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - inv * inv);
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
        case Ease::InElastic: return InElastic(t, overshootOrAmplitude, period);
        case Ease::OutElastic: return OutElastic(t, overshootOrAmplitude, period);
        case Ease::InOutElastic: return InOutElastic(t, overshootOrAmplitude, period);
        // Negative while t is below s / (s + 1), about 0.63 for the default overshoot; near t =
        // 0.42 it reaches -0.1.
        case Ease::InBack: return t * t * ((overshootOrAmplitude + 1) * t - overshootOrAmplitude);
        case Ease::OutBack:
            return 1 - inv * inv * ((overshootOrAmplitude + 1) * inv - overshootOrAmplitude);
        case Ease::InOutBack: return InOutBack(t, overshootOrAmplitude);
        case Ease::InBounce: return 1 - OutBounce(inv);
        case Ease::OutBounce: return OutBounce(t);
        // Each half runs a full bounce at half height, the first one reversed, and both give 0.5
        // at the middle.
        case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        default: return t;
    }
}
