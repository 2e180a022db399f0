#pragma once
#include "platform/engine/Easing.h"
#include "platform/engine/Object.h"
#include "platform/ui/UiPointerHandler.h"

class UiButton;

// Squeezes its object while the pointer holds it down, and lets it spring back on release. A button
// that cannot be pressed does not squeeze, so a greyed-out button feels as dead as it is. The
// UI's scale is uniform, so the two scales are single numbers.
class ButtonTweener : public UiPointerHandler {
public:
    Ease downEase = Ease::OutSine;
    Ease upEase = Ease::InOutSine;
    float baseScale = 1;
    float targetScale = 0.9f;
    float downDuration = 0.15f;
    float upDuration = 0.25f;
    Ref<UiButton> button;  // authored: the button on the same object; may be empty

    void OnPointerDown() override;
    void OnPointerUp() override;

private:
    bool Responds() const;
    void ScaleTo(float scale, float duration, Ease ease);
};
