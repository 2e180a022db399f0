/*
 * Pulses its object's scale in a cycle that renews itself: each tween's completion calls Pulse
 * again, with the rest as its delay.
 */
#include "ui/AnimationTween.h"

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"

namespace {
constexpr float kPulse = 0.3f;
// Must stay even so the yoyo ends where it began; 4 x 0.3 s is 1.2 s of movement.
constexpr int kHalfPulses = 4;  // up, down, up, down
constexpr float kRest = 4;
}  // namespace

void AnimationTween::Start() { Pulse(0); }

void AnimationTween::Pulse(float delay) {
    RectTransform* rect = Owner().GetComponent<RectTransform>();
    if (!rect) return;
    Ref<AnimationTween> self(this);
    tween = TweenScale(GetEngine().Tweens(), *rect, targetSize, kPulse)
                .SetEase(ease)
                .SetLoops(kHalfPulses, LoopType::Yoyo)
                .SetDelay(delay)
                .OnComplete([self] {
                    if (self) self->Pulse(kRest);
                });
}
