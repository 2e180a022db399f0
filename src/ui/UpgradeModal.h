#pragma once
#include "core/BigAmount.h"
#include "platform/engine/Object.h"
#include "ui/BasicModal.h"

#include <string>
#include <vector>

class UpgradeItem;

// The gold-upgrade window: prices the next level of each permanent upgrade, shows the bonuses,
// sells the levels and tells the HUD whether anything is affordable. Levels and gold live in the
// save record; the window keeps nothing of its own but its rows' handlers.
//
// The rows are refreshed on opening and after a purchase, not every frame: gold that arrives while
// the window is open leaves a greyed-out button grey until then.
class UpgradeModal : public BasicModal {
public:
    std::vector<Ref<UpgradeItem>> items;  // authored: one row per upgrade, in `Upgrades` order

    UpgradeModal() { backdropAlpha = 0.5f; }

    bool IsUpgradeAvailable() const;
    // The gold price of the next level of upgrade `index`.
    static BigAmount GetUpgradeCost(int index);
    // The bonus of upgrade `index` at `level` ("6x", "1.3x", "+3%"); empty for an unknown index.
    static std::string GetBonusText(int index, int level);
    void OnUpgrade(int index);
    void UpdateView();

protected:
    void OnEnable() override;
    void Start() override;
};
