#pragma once
#include "core/BigAmount.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

#include <functional>
#include <string>

class GameObject;
class UiButton;
class UiImage;
class UiLabel;

// One row of the gold-upgrade menu: name, level, the bonus now and after the next level, and the
// buy button. The row knows nothing of prices or gold; the menu hands it what to show.
class UpgradeItem : public Behaviour {
public:
    // Local Y of the highlight at the start and end of its sweep; both lie outside the row, which
    // clips it, so it is seen only while it passes. The canvas runs y down: it sweeps up the row,
    // from below it to above it.
    static constexpr float kFxStartY = 290;
    static constexpr float kFxEndY = -290;

    Ref<UiLabel> titleLabel;         // authored
    Ref<UiLabel> levelLabel;         // authored
    Ref<UiLabel> costLabel;          // authored
    Ref<UiButton> upgradeButton;     // authored
    std::string titleFormat;         // authored: shown as it is
    Ref<GameObject> levelView;       // authored: hidden at level 0
    Ref<GameObject> bonusObject;     // authored: hidden at level 0
    Ref<UiLabel> currentBonusLabel;  // authored
    Ref<UiLabel> nextBonusLabel;     // authored
    Ref<UiImage> upgradeFx;          // authored
    std::function<void()> OnUpgradeClick;

    void SetView(const BigAmount& cost, int level, const std::string& bonusText, const std::string& nextBonusText,
                 bool canPurchase);
    void ShowUpgradeFx();

protected:
    void Start() override;
};
