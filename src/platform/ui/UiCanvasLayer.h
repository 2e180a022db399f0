#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

#include <span>

class Engine;

// A screen-space layer of UI: the elements below this object draw and take pointer hits as one
// stack, and stacks are ordered by `sortingOrder` (higher on top; equal orders keep the order the
// layers were found in, scene roots first, depth first). Disabling the component hides the layer
// and takes it out of hit tests, which is how a full-screen canvas is shown and hidden.
//
// A layer nested under another belongs to the outer one unless `overrideSorting` is set; then it
// forms its own stack at its own order. That lifts one item (a button a tutorial points at) above
// a dimming overlay without moving it in the hierarchy.
//
// Enabled layers are listed with the engine, so the UI walks only the subtrees under layers and
// never the rest of the world (a crowded lane holds thousands of objects).
class UiCanvasLayer final : public Behaviour {
public:
    int sortingOrder = 0;
    bool overrideSorting = false;

    // The enabled layers of `engine`, in the order they were enabled (some may since have died).
    static std::span<const Ref<UiCanvasLayer>> AllEnabled(Engine& engine);

protected:
    void OnEnable() override;
    void OnDisable() override;
};
