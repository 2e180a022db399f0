#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/render/ui/UiTypes.h"

#include <string>

class PictureSet;

// Text laid out in its RectTransform, with the rich tags TextLayout reads (<size>, <voffset>,
// <sprite>...). Labels let the pointer through unless `raycastTarget` is set: a score drawn over
// the play field must not eat the taps meant for it.
class UiLabel : public Behaviour {
public:
    std::string text;
    float size = 48;
    Color color = Color::White();
    TextAlign align = TextAlign::Left;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
    const PictureSet* pictures = nullptr;  // what <sprite> tags draw
    bool raycastTarget = false;
};
