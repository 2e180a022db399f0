#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

#include <functional>

// Makes its object's RectTransform pressable. A hit on the button, or on any element below it that
// does not have a button of its own, goes to it. A click is a release over the same button that
// took the press, while it is interactable and enabled.
//
// A non-interactable button still catches the pointer (the over-UI test says yes, and nothing
// behind it is pressed) but hears no events: a greyed-out "Upgrade" must not let the tap fall
// through to the trap under it.
class UiButton final : public Behaviour {
public:
    bool interactable = true;
    Color disabledTint{0.62f, 0.64f, 0.68f, 1};  // multiplies the face's own image while not interactable
    std::function<void()> onClick;
    std::function<void()> onPointerDown;
    std::function<void()> onPointerUp;

    bool CanPress() const { return interactable && IsActiveAndEnabled(); }
};
