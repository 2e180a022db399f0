/*
 * Maps an upgrade index to its field and rewrites the progress record in place for the next stage
 * or a full restart. Nothing is written to disk here, so callers have to save afterwards.
 */
#include "core/GameData.h"

namespace {
// Shared by the const and the mutable accessor.
template <typename Data>
auto UpgradeField(Data& data, int index) -> decltype(&data.IncomeLevel) {
    // The pointer takes its constness from Data, so a const record yields a read-only field.
    switch (index) {
        case static_cast<int>(Upgrades::Income): return &data.IncomeLevel;
        case static_cast<int>(Upgrades::Damage): return &data.DamageLevel;
        case static_cast<int>(Upgrades::ClickPower): return &data.ClickPowerLevel;
        case static_cast<int>(Upgrades::Luck): return &data.LuckLevel;
        default: return nullptr;
    }
}
}  // namespace

int32_t GameData::GetUpgradeLevel(int index) const {
    const int32_t* field = UpgradeField(*this, index);
    return field ? *field : 0;
}

void GameData::SetUpgradeLevel(int index, int32_t value) {
    if (int32_t* field = UpgradeField(*this, index)) *field = value;
}

void GameData::NextStage() {
    Stage = SaturatingAdd(Stage, 1);
    TrapLevel = 1;
    SpeedLevel = 1;
    // A fresh record has enemy level 0 and 6 money; a new stage begins at level 1 with none.
    EnemyLevel = 1;
    Money = BigAmount(0);
    TotalMoney = BigAmount(0);
    CanClaimGold = true;
    TrapRVCount = 0;
}

void GameData::Reset() {
    Stage = 1;
    TrapLevel = 1;
    SpeedLevel = 1;
    EnemyLevel = 1;
    Money = BigAmount(0);
    TotalMoney = BigAmount(0);
    Gold = BigAmount(0);
    // Unlike NextStage, starting over leaves no gold to claim.
    CanClaimGold = false;
    TrapRVCount = 0;
    IncomeLevel = 0;
    DamageLevel = 0;
    ClickPowerLevel = 0;
    LuckLevel = 0;
}
