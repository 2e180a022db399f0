#pragma once
#include "platform/engine/Engine.h"
#include "platform/render/ui/DrawList2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// The area the list's triangles cover, canvas pixels squared: what a fill or a clip left drawn.
inline float CoveredArea(const DrawList2D& list) {
    const auto vertices = list.Vertices();
    const auto indices = list.Indices();
    float area = 0;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const UiVertex& a = vertices[indices[i]];
        const UiVertex& b = vertices[indices[i + 1]];
        const UiVertex& c = vertices[indices[i + 2]];
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

inline void ExpectRectNear(UiRect actual, UiRect expected, const std::string& name, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << name;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << name;
    EXPECT_NEAR(actual.width, expected.width, tolerance) << name;
    EXPECT_NEAR(actual.height, expected.height, tolerance) << name;
}

// A plain image at `rect`, relative to its parent's top-left corner.
inline GameObject& UiTestBox(Engine& engine, GameObject& parent, const std::string& name, UiRect rect) {
    GameObject& object = engine.CreateObject(name, &parent);
    RectTransform& transform = object.AddComponent<RectTransform>();
    transform.anchorMin = transform.anchorMax = {0, 0};
    transform.pivot = {0, 0};
    transform.anchoredPosition = {rect.x, rect.y};
    transform.sizeDelta = {rect.width, rect.height};
    object.AddComponent<UiImage>();
    return object;
}

// Presses and releases the pointer over the middle of `object`, like a finger: down on one frame,
// up on the next.
inline void TapObject(Engine& engine, const GameObject& object, float frame) {
    const UiCanvas screen = UiSystem::ScreenOf(engine);
    const Vec2 point = object.GetComponent<RectTransform>()->WorldRect({screen.width, screen.height}).Centre() * 0.5f;
    engine.GetInput().QueuePointerDown(point);
    engine.Step(frame);
    engine.GetInput().QueuePointerUp(point);
    engine.Step(frame);
}
