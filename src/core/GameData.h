#pragma once
#include "core/BigAmount.h"

#include <algorithm>
#include <cstdint>

// Indices of the four permanent gold upgrades.
enum class Upgrades : int32_t { Income = 0, Damage = 1, ClickPower = 2, Luck = 3 };

enum class GameState : int32_t { Home = 0, Playing = 1, Finished = 2 };

// value + amount, held at the int32 limits. A hand-edited save can put any record integer at a limit,
// so every sum on one goes through here.
constexpr int32_t SaturatingAdd(int32_t value, int64_t amount) {
    const int64_t sum = static_cast<int64_t>(value) + std::clamp<int64_t>(amount, INT32_MIN * 2LL, INT32_MAX * 2LL);
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// The player's progress: the one persistent record. The field order is the save file's member order.
class GameData {
public:
    int32_t Stage = 1;
    int32_t TrapLevel = 1;
    int32_t SpeedLevel = 1;
    int32_t EnemyLevel = 0;
    BigAmount Money = BigAmount(6);
    BigAmount TotalMoney;
    BigAmount Gold;
    bool CanClaimGold = false;
    int32_t TrapRVCount = 0;
    int32_t IncomeLevel = 0;
    int32_t DamageLevel = 0;
    int32_t ClickPowerLevel = 0;
    int32_t LuckLevel = 0;
    int32_t SkipAds = 0;
    bool SkipAdsRewardClaimed = false;

    // By `Upgrades` index; any other index reads 0 and writes nothing.
    int32_t GetUpgradeLevel(int index) const;
    void SetUpgradeLevel(int index, int32_t value);

    // The next stage starts its economy from nothing and keeps gold, upgrades and skip-ad tokens.
    void NextStage();
    // Starts the progression over; only the skip-ad tokens and the promotion flag stay.
    void Reset();
};
