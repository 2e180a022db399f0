#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/render/ui/TextLayout.h"
#include "platform/render/ui/UiTypes.h"

#include <string>
#include <vector>

class PictureSet;

// Text laid out in its RectTransform, with the rich tags TextLayout reads (<size>, <voffset>,
// <sprite>...). Labels let the pointer through unless `raycastTarget` is set: a score drawn over
// the play field must not eat the taps meant for it. The text is drawn scaled by the RectTransform
// scales on and above the label (pixel sizes in tags too), so it grows with a panel that pops in.
class UiLabel final : public Behaviour {
public:
    std::string text;
    float size = 48;
    Color color = Color::White();
    TextAlign align = TextAlign::Left;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
    const PictureSet* pictures = nullptr;  // what <sprite> tags draw
    bool raycastTarget = false;
    float outline = 0;  // a dark rim around the letters (TextStyle::outline)
    // Entry i moves the i-th character as TextStyle::offsets counts them. Offsets are in the
    // label's own pixels: they shrink and grow with its drawn size.
    std::vector<GlyphOffset> glyphOffsets;
};
