/*
 * Turns pointer presses and releases into scale tweens, both started through ScaleTo, which first
 * kills what is running on the rectangle.
 */
#include "ui/ButtonTweener.h"

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiTweens.h"

bool ButtonTweener::Responds() const {
    const UiButton* face = button.Get();
    // With no button assigned, it responds to every press.
    return !face || face->interactable;
}

void ButtonTweener::ScaleTo(float scale, float duration, Ease ease) {
    RectTransform* rect = Owner().GetComponent<RectTransform>();
    if (!rect) return;
    TweenRunner& tweens = GetEngine().Tweens();
    tweens.KillTarget(rect);  // a release during the squeeze turns it round from where it is
    TweenScale(tweens, *rect, scale, duration).SetEase(ease);
}

void ButtonTweener::OnPointerDown() {
    if (!Responds()) return;
    // Back to full size first, so a press during the 0.25 s release still squeezes the whole way,
    // from 1 to 0.9 by default.
    if (RectTransform* rect = Owner().GetComponent<RectTransform>()) rect->scale = baseScale;
    ScaleTo(targetScale, downDuration, downEase);
}

void ButtonTweener::OnPointerUp() {
    if (!Responds()) return;
    ScaleTo(baseScale, upDuration, upEase);
}
