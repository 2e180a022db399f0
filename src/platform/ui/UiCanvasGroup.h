#pragma once
#include "platform/engine/Behaviour.h"

// Fades and gates a whole subtree: every element below draws with its colour's alpha multiplied by
// `alpha` (nested groups multiply). With `blocksRaycasts` off the subtree is invisible to pointer
// hits, so a fading-out panel stops catching taps while it is still seen.
class UiCanvasGroup final : public Behaviour {
public:
    float alpha = 1;
    bool blocksRaycasts = true;
};
