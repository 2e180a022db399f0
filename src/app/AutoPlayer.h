#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

#include <functional>
#include <string>
#include <string_view>

class GameController;
class GameObject;
class UiButton;

// The scripted player of headless runs. It plays through the screen like a person: taps the play
// area now and then, and presses HUD buttons found by name through the pointer and the UI's own
// raycast — the running upgrade a sensible player would buy (cheapest first; enemies win ties),
// the reward windows' claim, the stage-complete window's next stage, and the gold upgrades in the
// upgrade menu. Prints one line per purchase and per stage.
class AutoPlayer : public Behaviour {
public:
    float tapInterval = 0.6f;      // seconds between taps on the play area, on average
    float decisionInterval = 0.25f;
    std::function<void(const std::string&)> print;  // where the lines go; stdout by default

    bool TargetReached() const { return targetReached; }
    int Purchases() const { return purchases; }
    int GoldPurchases() const { return goldPurchases; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // An instant click: down and up before the next frame reads them.
    void Press(Vec2 pointer);
    // Presses the named active button when it can be pressed and is what a finger there would hit.
    bool TapButton(std::string_view name);
    bool TapButton(const GameObject* object);
    bool Decide(GameController& controller);
    bool BuyRunningUpgrade(GameController& controller);
    bool UseUpgradeMenu();
    void Say(const std::string& line);

    double nextTap = 0;
    double nextDecision = 0;
    bool targetReached = false;
    int purchases = 0;
    int goldPurchases = 0;
    double stageStart = 0;
    int stage = 0;
};
