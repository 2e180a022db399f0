/*
 * Computes where a UI element lands on the canvas from its anchors, pivot, offset, size and scale.
 * WorldRect recurses up to the outermost rect and places each one inside its parent with PlaceIn;
 * AnchoredPositionFor solves the same equations backwards. Nothing is cached, so results follow
 * the current fields of the whole parent chain.
 */
#include "platform/ui/RectTransform.h"

#include "platform/engine/GameObject.h"

namespace {

const RectTransform* ParentRect(const RectTransform& element) {
    const GameObject* parent = element.Owner().Parent();
    return parent ? parent->GetComponentInParent<RectTransform>() : nullptr;
}

}  // namespace

UiRect RectTransform::PlaceIn(UiRect parent, float parentScale) const {
    const float left = parent.x + anchorMin.x * parent.width;
    const float top = parent.y + anchorMin.y * parent.height;
    const float regionWidth = (anchorMax.x - anchorMin.x) * parent.width;
    const float regionHeight = (anchorMax.y - anchorMin.y) * parent.height;

    const float pivotX = left + regionWidth * pivot.x + anchoredPosition.x * parentScale;
    const float pivotY = top + regionHeight * pivot.y + anchoredPosition.y * parentScale;
    // The region comes from the parent's already scaled rect, so only sizeDelta takes parentScale.
    // Scaling happens around the pivot: with the pivot point at 110, pivot.x 0.5 and width 40,
    // scale 2 gives width 80 and a left edge of 70.
    const float width = (regionWidth + sizeDelta.x * parentScale) * scale;
    const float height = (regionHeight + sizeDelta.y * parentScale) * scale;
    return {pivotX - width * pivot.x, pivotY - height * pivot.y, width, height};
}

float RectTransform::WorldScale() const {
    float product = scale;
    for (const RectTransform* parent = ParentRect(*this); parent; parent = ParentRect(*parent)) product *= parent->scale;
    return product;
}

UiRect RectTransform::WorldRect(Vec2 canvasSize) const {
    const RectTransform* parent = ParentRect(*this);
    if (!parent) return PlaceIn({0, 0, canvasSize.x, canvasSize.y});
    return PlaceIn(parent->WorldRect(canvasSize), parent->WorldScale());
}

Vec2 RectTransform::AnchoredPositionFor(Vec2 canvasPoint, Vec2 canvasSize) const {
    const RectTransform* parent = ParentRect(*this);
    const UiRect region = parent ? parent->WorldRect(canvasSize) : UiRect{0, 0, canvasSize.x, canvasSize.y};
    const float parentScale = parent ? parent->WorldScale() : 1;
    // A parent scaled to nothing places every offset on the same point: any position will do.
    if (parentScale == 0) return anchoredPosition;
    // This is PlaceIn's pivot point with a zero offset; the element's own size and scale do not
    // matter. For an anchor at 100, a target of 110 and a parentScale of 2, the offset is 5.
    const float anchorX = region.x + region.width * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x);
    const float anchorY = region.y + region.height * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y);
    return {(canvasPoint.x - anchorX) / parentScale, (canvasPoint.y - anchorY) / parentScale};
}
