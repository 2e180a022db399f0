#pragma once
#include "platform/engine/Behaviour.h"

#include <functional>
#include <string>

class GameController;

// The scripted player of headless runs: taps the play area now and then and buys the affordable
// running upgrade a sensible player would, cheapest first (enemies before traps at the start).
// Prints one line per purchase and one when the stage's money target is reached.
class AutoPlayer : public Behaviour {
public:
    float tapInterval = 0.6f;      // seconds between taps, on average
    float decisionInterval = 0.25f;
    std::function<void(const std::string&)> print;  // where the lines go; stdout by default

    bool TargetReached() const { return targetReached; }
    int Purchases() const { return purchases; }

protected:
    void Start() override;
    void Update() override;

private:
    void Tap();
    void BuyNext(GameController& controller);
    void Say(const std::string& line);

    double nextTap = 0;
    double nextDecision = 0;
    bool pointerHeld = false;
    bool targetReached = false;
    int purchases = 0;
    double stageStart = 0;
};
