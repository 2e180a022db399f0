#pragma once

// Easing curves: map a tween's normalised time t in [0, 1] to its blend between start and end.
// The standard curves use Robert Penner's equations: 0 at t = 0, 1 at t = 1, exactly.
//
// Two parameters shape some curves (the rest ignore them):
//   Back     overshootOrAmplitude = overshoot; 1.70158 overshoots by about 10 %, 0 is a plain cubic.
//   Elastic  overshootOrAmplitude = amplitude (values below 1 count as 1);
//            period = length of one wobble as a fraction of the tween (0.3, or 0.45 for InOut).
//   Flash    overshootOrAmplitude = number of flashes; one flash goes 0 -> 1 -> 0, so a whole
//            number ends back at 0 (flash white and back) and a half one (0.5, 1.5, ...) ends
//            on 1 (pop to the end value).
//            period = decay in [-1, 1]: 0 flashes at full height, 1 fades the flashes out towards
//            the end, -1 fades them in from nothing.
//            InFlash, OutFlash and InOutFlash space the same flashes with quad timing: they come
//            faster and faster, slower and slower, or faster then slower.
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    Flash, InFlash, OutFlash, InOutFlash,
};

constexpr int kEaseCount = static_cast<int>(Ease::InOutFlash) + 1;

constexpr float kBackOvershoot = 1.70158f;
constexpr float kElasticAmplitude = 1;
constexpr float kElasticPeriod = 0.3f;
constexpr float kInOutElasticPeriod = 0.45f;
constexpr float kFlashCount = 1;
constexpr float kFlashDecay = 0;

// What a tween passes when it names an ease without parameters.
float DefaultOvershootOrAmplitude(Ease ease);
float DefaultPeriod(Ease ease);

// t outside [0, 1] is clamped.
float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period);
inline float Evaluate(Ease ease, float t) {
    return Evaluate(ease, t, DefaultOvershootOrAmplitude(ease), DefaultPeriod(ease));
}
