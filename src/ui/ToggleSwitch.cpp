/*
 * Keeps the switch's state in isOn and draws the knob and track from it. Both entry points write
 * isOn first and then call UpdateView, which either places everything at once or tweens it there.
 */
#include "ui/ToggleSwitch.h"

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiTweens.h"

namespace {
constexpr float kSlide = 0.2f;
}  // namespace

void ToggleSwitch::SetValue(bool value) {
    isOn = value;
    UpdateView(false);
}

void ToggleSwitch::Toggle() {
    isOn = !isOn;
    UpdateView(true);
    if (onValueChange) {
        // Calls a copy, so a listener may replace or clear onValueChange while it is running.
        const auto notify = onValueChange;
        notify(isOn);
    }
}

void ToggleSwitch::UpdateView(bool animated) {
    // The two rest positions mirror each other around x 0: with leftValue -40 the knob sits at -40
    // when off and at 40 when on.
    const float knobX = isOn ? -leftValue : leftValue;
    const Color knobColor = isOn ? activeKnobColor : defaultKnobColor;
    const Color trackColor = isOn ? activeBgColor : defaultBgColor;
    TweenRunner& tweens = GetEngine().Tweens();
    UiImage* knobImage = knob.Get();
    UiImage* track = background.Get();
    RectTransform* knobRect = knobImage ? knobImage->Owner().GetComponent<RectTransform>() : nullptr;
    // A slide still running would overwrite the new state: it ends here, where it stands.
    if (knobRect) tweens.KillTarget(knobRect);
    if (knobImage) tweens.KillTarget(knobImage);
    if (track) tweens.KillTarget(track);
    if (!animated) {
        if (knobRect) knobRect->anchoredPosition.x = knobX;
        if (knobImage) knobImage->color = knobColor;
        if (track) track->color = trackColor;
        return;
    }
    if (knobRect) TweenAnchoredX(tweens, *knobRect, knobX, kSlide);
    if (knobImage) TweenColor(tweens, *knobImage, knobColor, kSlide);
    if (track) TweenColor(tweens, *track, trackColor, kSlide);
}
