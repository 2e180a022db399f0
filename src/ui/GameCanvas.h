#pragma once
#include "platform/engine/Behaviour.h"
#include "services/RvType.h"

#include <functional>

// The in-game HUD as the session controller sees it. The HUD itself (counters, buttons, coin
// animation, boost count-downs) implements these; until a scene has one, the controller's
// reference stays empty and golden kills credit nothing (gold arrives only coin by coin).
class GameCanvas : public Behaviour {
public:
    // Flies `count` coins to the gold counter; `onTick` runs once per arriving coin.
    virtual void ShowGoldFx(int count, std::function<void()> onTick) = 0;
    virtual void ShowRvTimer(RvType type, std::function<void()> onComplete, int seconds) = 0;
    virtual void HideRvTimer(RvType type) = 0;
};
