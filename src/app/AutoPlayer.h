#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Enemy;
class GameController;
class GameData;
class GameObject;
class UiButton;

// What the player has seen of the lane lately: money earned, kills and blobs that got through, each
// per second and smoothed over about half a minute.
struct LaneWatch {
    static constexpr double kWindow = 30;

    double income = 0;
    double kills = 0;
    double leaks = 0;
    double seen = 0;  // seconds watched

    // Folds `seconds` of play with these amounts into the rates.
    void Add(double seconds, double earned, int killed, int leaked);
    double LeakShare() const { return kills + leaks > 0 ? leaks / (kills + leaks) : 0; }
};

// The running upgrades as the player sees them, and the income each would add per second.
struct UpgradeOffer {
    const char* name = "";
    const char* button = "";
    double price = 0;
    double gain = 0;
    bool available = false;  // not at its limit
    bool pressable = false;  // affordable, its button can be pressed
    int GameData::*level = nullptr;
};

// Which offer a good player presses now, or -1 to wait: the best gain per price when it is
// affordable; else an affordable one that pays for itself before the best could be bought.
int ChooseOffer(const std::vector<UpgradeOffer>& offers, double money, double income);

// The scripted player of headless runs. It plays through the screen like a person: taps the play
// area now and then, and presses HUD buttons found by name through the pointer and the UI's own
// raycast — the running upgrade a good player would buy, the reward windows' claim, the
// stage-complete window's next stage, and the gold upgrades in the upgrade menu. Prints one line per
// purchase and per stage.
//
// A good player weighs each running upgrade by the income it adds per unit of price, judged from
// what the screen shows: the money coming in and the blobs that get through to the finish. It buys
// the best one when it can, and saves up for it unless a cheaper one pays for itself sooner.
//
// It also completes the first-run tutorial by pressing the button it points at, dismisses the tap
// hint with a tap on the play area and skips the rating window, with a line for each.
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
    // The named object of the HUD, an offer window or a reward window: the player looks at the screen, never
    // through the crowd of blobs and splats, which a search of the whole scene would walk.
    const GameObject* OnScreen(std::string_view name) const;
    // An instant click: down and up before the next frame reads them.
    void Press(Vec2 pointer);
    // Presses the named active button when it can be pressed and is what a finger there would hit.
    bool TapButton(std::string_view name);
    bool TapButton(const GameObject* object);
    bool Decide(GameController& controller);
    bool BuyRunningUpgrade(GameController& controller);
    std::vector<UpgradeOffer> RunningOffers(const GameController& controller) const;
    void Watch();
    bool UseUpgradeMenu();
    // Ads: an open ad page is closed through its close button once it can be (a rewarded one only
    // after its reward); offer windows are claimed; a rewarded ad is asked for an upgrade the
    // player cannot afford. Pages are handled on real time, as the game may be paused under them.
    bool HandleAdPage();
    bool ClaimOffer();
    bool WatchAdForUpgrade();
    // The guides and the rating window, each pressed through once with a line.
    bool CompleteTutorial();
    bool DismissTapHint();
    bool SkipRating();
    void Say(const std::string& line);

    double nextTap = 0;
    double nextDecision = 0;
    bool targetReached = false;
    int purchases = 0;
    int goldPurchases = 0;
    double stageStart = 0;
    int stage = 0;
    LaneWatch watch;
    double lastWatch = 0;
    double lastTotalMoney = 0;
    int killsSeen = 0;
    int leaksSeen = 0;
    double nextAdCheck = 0;  // real time
    double nextUpgradeAd = 0;
    Ref<GameObject> hud;           // the scene's HUD canvas, whose windows hold the buttons
    Ref<GameObject> offerWindows;  // where the offer windows open
    Ref<GameObject> alerts;        // where the reward windows open, over every scene
};
