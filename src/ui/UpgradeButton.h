#pragma once
#include "core/BigAmount.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "ui/AmountText.h"

#include <string>

class SkipAdIcon;
class UiButton;
class UiImage;
class UiLabel;

// One running-upgrade button of the HUD: price, level, icon, and the watch-an-ad offer beside it.
class UpgradeButton : public Behaviour {
public:
    Ref<UiLabel> costLabel;          // authored
    Ref<UiLabel> levelLabel;         // authored
    Ref<UiImage> icon;               // authored
    Ref<UiImage> moneyIcon;          // authored
    Ref<UiImage> shadow;             // authored
    Ref<UiButton> button;            // authored: buys with money
    Ref<GameObject> rvButton;        // authored: the watch-an-ad button
    Ref<SkipAdIcon> skipAdIcon;      // authored
    std::string iconDefaultSprite;   // authored
    std::string iconDisabledSprite;  // authored

    void SetView(const BigAmount& cost, int level, bool canPurchase, bool isMax, bool canWatchAd);

private:
    AmountText costText;
};
