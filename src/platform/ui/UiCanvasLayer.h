#pragma once
#include "platform/engine/Behaviour.h"

// A screen-space layer of UI: the elements below this object draw and take pointer hits as one
// stack, and stacks are ordered by `sortingOrder` (higher on top; equal orders keep the order the
// layers were found in, scene roots first, depth first). Disabling the component hides the layer
// and takes it out of hit tests, which is how a full-screen canvas is shown and hidden.
//
// A layer nested under another belongs to the outer one unless `overrideSorting` is set; then it
// forms its own stack at its own order. That lifts one item (a button a tutorial points at) above
// a dimming overlay without moving it in the hierarchy.
class UiCanvasLayer : public Behaviour {
public:
    int sortingOrder = 0;
    bool overrideSorting = false;
};
