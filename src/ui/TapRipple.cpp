/*
 * Update first starts a disc for a new tap outside the UI, then advances the active discs by
 * unscaled frame time. The discs are used in turn, so when taps outrun them the oldest ripple
 * restarts at the new place.
 */
#include "ui/TapRipple.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"

#include <algorithm>

namespace {
// Pointer positions are in the 540-wide logical screen; the canvas is 1080 wide.
constexpr float kCanvasPerPoint = 2;
}  // namespace

void TapRipple::Update() {
    // New entries start expired; existing ages are kept.
    ages.resize(discs.size(), kLifetime);
    const Input& input = GetEngine().GetInput();
    if (!discs.empty() && input.PointerWentDown() && !input.IsPointerOverUI()) {
        // Wrapping here, not after the increment, keeps the index in range even if the list has
        // shrunk; the empty check above prevents a modulo by zero.
        next %= discs.size();
        if (UiImage* disc = discs[next].Get()) Spread(*disc, input.PointerPosition() * kCanvasPerPoint);
        ages[next] = 0;
        ++next;
    }
    const float step = Clock().unscaledFrameTime;
    for (std::size_t i = 0; i < discs.size(); ++i) {
        UiImage* disc = discs[i].Get();
        if (!disc || !disc->Owner().ActiveSelf()) continue;
        if (ages[i] >= kLifetime) {
            disc->Owner().SetActive(false);
            continue;
        }
        const float t = std::min(ages[i] / kLifetime, 1.0f);
        // The disc widens fast and then slows: at half its life eased is 0.75, so size is 40 + 130
        // * 0.75 = 137.5 while alpha is 0.275.
        const float eased = 1 - (1 - t) * (1 - t);
        const float size = kStartSize + (kEndSize - kStartSize) * eased;
        RectTransform* rect = disc->Owner().GetComponent<RectTransform>();
        if (rect) rect->sizeDelta = {size, size};
        disc->cornerRadius = size / 2;
        disc->color.a = kStartAlpha * (1 - t);
        ages[i] += step;
    }
}

void TapRipple::Spread(UiImage& disc, Vec2 canvasPoint) {
    if (RectTransform* rect = disc.Owner().GetComponent<RectTransform>()) {
        rect->anchoredPosition = canvasPoint;
        rect->sizeDelta = {kStartSize, kStartSize};
    }
    disc.cornerRadius = kStartSize / 2;
    disc.color.a = kStartAlpha;
    disc.Owner().SetActive(true);
}
