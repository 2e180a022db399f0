#pragma once
#include "platform/engine/Behaviour.h"

// A UI element that stands in the 3D world: UiSystem centres its rect on the screen point of its
// object's world position as the game camera sees it, and scales its size (and text) by the
// object's world scale and by perspective, so a "+12" over a far blob is smaller than a near one.
// Behind the camera, or with no camera, it is not drawn.
//
// Its RectTransform's anchors and its parents' rects play no part: the rect is sizeDelta times the
// object's world scale (x) times referenceDistance over the camera depth, and anchoredPosition,
// scaled the same, shifts it off the point. Its children lay out inside it as usual.
class UiWorldAnchor final : public Behaviour {
public:
    // Camera distance at which the element shows at its authored size; nearer is larger.
    float referenceDistance = 20;
};
