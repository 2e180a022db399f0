#pragma once
#include "core/BigAmount.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"
#include "services/RvType.h"
#include "ui/AmountText.h"
#include "ui/CanvasController.h"

#include <functional>
#include <optional>
#include <vector>

class BasicModal;
class CoinFxAnimation;
class GameController;
class LevelUpModal;
class LockedButton;
class RectTransform;
class RvCountdownIcon;
class UiImage;
class UiLabel;
class UpgradeButton;
class UpgradeModal;

// The in-game HUD: counters, stage progress, the three running-upgrade buttons, the gold-menu
// button, boost count-downs, and the windows of a stage's start and end. One per load of the game
// scene; the next stage builds a new one.
class GameCanvas : public CanvasController {
public:
    Ref<UiLabel> moneyLabel, goldLabel, skipAdsLabel;   // authored
    Ref<UiLabel> progressLabel;                         // authored
    Ref<UiLabel> levelLabel;                            // authored
    Ref<RectTransform> moneyIcon, goldIcon, skipAdsIcon;  // authored: where arrivals fly to
    Ref<RectTransform> skipAdsField;                    // authored: slides in and out
    Ref<UiImage> progressFill;                          // authored
    Ref<LockedButton> upgradesButton;                   // authored
    Ref<GameObject> upgradeAvailableIcon;               // authored
    std::vector<Ref<RvCountdownIcon>> rvTimers;         // authored: by RvType value
    Ref<GameObject> nextLevelButton;                    // authored
    Ref<UpgradeModal> upgradeModal;                     // authored
    Ref<LevelUpModal> levelUpModal;                     // authored
    Ref<GameObject> tutorialController;                 // authored
    Ref<BasicModal> ratingModal;                        // authored
    Ref<UpgradeButton> trapButton, speedButton, enemiesButton;  // authored
    Ref<CoinFxAnimation> coinFxAnimation;               // authored

    // Flies `amount` coins to the gold counter; `onTick` runs once per arriving coin.
    void ShowGoldFx(int amount, std::function<void()> onTick);
    void ShowRvTimer(RvType type, std::function<void()> onComplete, int seconds);
    void HideRvTimer(RvType type);
    // The arrival of `amount` skip-ad tokens that are already in the record.
    void ShowSkipAdsParticle(int amount);
    void PreventUpdatingFields() { preventUpdatingFields = true; }

    bool LevelUpShown() const { return levelUpShown; }
    bool FieldsFrozen() const { return preventUpdatingFields; }

protected:
    void Start() override;
    void Update() override;

private:
    void Refresh();
    void CheckBadge();
    void CheckRating();
    void PlaceGoldMenu(bool unlocked);
    void OnGoldRewardToggle(const BigAmount& amount, bool shown);
    void CheckSkipAdsPromotion();
    TweenHandle SlideSkipAdsField(float x, float delay);

    Ref<GameController> gameCtrl;
    bool canShowReview = false;
    bool levelUpShown = false;
    bool preventUpdatingFields = false;
    AmountText moneyText, goldText, totalMoneyText, targetMoneyText;
    // A running upgrade's price, worked out again only when its level changes.
    class PriceAtLevel {
    public:
        const BigAmount& Of(int level, BigAmount (*price)(int)) {
            if (level != priced) {
                value = price(level);
                priced = level;
            }
            return value;
        }

    private:
        std::optional<int> priced;
        BigAmount value;
    };
    PriceAtLevel trapPrice, speedPrice, enemyPrice;
};
