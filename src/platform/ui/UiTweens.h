/*
 * Animates the scale, x position, alpha or colour of a UI element over time. Each named helper
 * passes TweenOn a small function that picks one field of the element, and TweenOn builds from it
 * the getter and setter the runner needs. Both hold a Ref and test it before they touch the
 * element.
 */
#pragma once
#include "platform/engine/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvasGroup.h"
#include "platform/ui/UiImage.h"

// The everyday UI tweens, each bound to the element it moves (and grouped under its address), so it
// dies with it and TweenRunner::KillTarget(&element) ends it.

// Tweens the value `access(element)` names.
template <typename Element, typename Value, typename Access>
TweenHandle TweenOn(TweenRunner& tweens, Element& element, Access access, Value end, float duration) {
    Ref<Element> target(element);
    // With the element gone, the getter yields a default Value and the setter does nothing.
    return tweens
        .To(std::function<Value()>([target, access] { return target ? access(*target) : Value{}; }),
            std::function<void(Value)>([target, access](Value value) {
                if (target) access(*target) = value;
            }),
            end, duration)
        .SetTarget(element.Life(), &element);
}

inline TweenHandle TweenScale(TweenRunner& tweens, RectTransform& rect, float end, float duration) {
    // The explicit float& matters: without it the lambda would return a copy, which the setter
    // could not assign to.
    return TweenOn(tweens, rect, [](RectTransform& r) -> float& { return r.scale; }, end, duration);
}

inline TweenHandle TweenAnchoredX(TweenRunner& tweens, RectTransform& rect, float end, float duration) {
    return TweenOn(tweens, rect, [](RectTransform& r) -> float& { return r.anchoredPosition.x; }, end, duration);
}

inline TweenHandle TweenAlpha(TweenRunner& tweens, UiImage& image, float end, float duration) {
    return TweenOn(tweens, image, [](UiImage& i) -> float& { return i.color.a; }, end, duration);
}

inline TweenHandle TweenColor(TweenRunner& tweens, UiImage& image, Color end, float duration) {
    // Covers all of Color, alpha included, so it writes the same field as a TweenAlpha running on
    // that image.
    return TweenOn(tweens, image, [](UiImage& i) -> Color& { return i.color; }, end, duration);
}

inline TweenHandle TweenAlpha(TweenRunner& tweens, UiCanvasGroup& group, float end, float duration) {
    return TweenOn(tweens, group, [](UiCanvasGroup& g) -> float& { return g.alpha; }, end, duration);
}
