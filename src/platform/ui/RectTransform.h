#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/render/ui/UiTypes.h"

// Where a UI element sits on the reference canvas, relative to its parent's rectangle (the nearest
// parent object with a RectTransform, else the whole canvas). Everything is in canvas pixels with
// y down, like UiRect: anchor (0, 0) is the parent's top-left corner, (1, 1) its bottom-right.
//
// The anchors pick a region of the parent: equal anchors a point, different anchors a stretch. The
// element's size is that region's size plus `sizeDelta`; its pivot (0..1 of its own size) lands at
// the anchors' point for the pivot plus `anchoredPosition`. `scale` grows the element about its
// pivot and carries into its children, so a pop-in tween on a panel scales the whole panel.
class RectTransform final : public Behaviour {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};
    float scale = 1;

    // Anchors on a point with a fixed size: the common case for icons and buttons.
    void SetFixed(Vec2 anchor, Vec2 size, Vec2 position = {}) {
        anchorMin = anchorMax = anchor;
        sizeDelta = size;
        anchoredPosition = position;
    }
    // Fills the parent, inset by nothing.
    void SetStretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {};
        anchoredPosition = {};
    }

    // This element's rectangle inside `parent`, whose offsets are already multiplied by
    // `parentScale` (the product of the scales above it).
    UiRect PlaceIn(UiRect parent, float parentScale = 1) const;

    // The rectangle on a canvas of this visible size, through every parent RectTransform.
    UiRect WorldRect(Vec2 canvasSize) const;
    // The product of this element's scale and its parents'.
    float WorldScale() const;
    // The anchoredPosition that puts this element's pivot on `canvasPoint` (canvas of `canvasSize`).
    Vec2 AnchoredPositionFor(Vec2 canvasPoint, Vec2 canvasSize) const;
};
