#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/render/ui/DrawList2D.h"

#include <string>

// A filled rectangle over its RectTransform: plain colour, or a content picture tinted by the
// colour. Only an enabled image draws. `fill` cuts it to `fillAmount` for bars and count-downs.
// A drawn image with `raycastTarget` catches the pointer (and so blocks taps on the game below).
class UiImage final : public Behaviour {
public:
    Color color = Color::White();
    std::string picture;  // content picture name; empty: plain colour
    UiFill fill = UiFill::Whole;
    float fillAmount = 1;  // 0..1
    float cornerRadius = 0;
    bool raycastTarget = true;
};
