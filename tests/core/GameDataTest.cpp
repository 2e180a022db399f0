/*
 * Checks the saved record: its JSON form, what a new stage and a reset clear or keep, and how its
 * integers behave at their limits. MidGameRecord supplies a filled record for the stage and reset
 * tests, and ToJson serves both as the format under test and as a way to compare whole records.
 */
#include "core/DataManager.h"
#include "core/GameData.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(GameDataTest, NewRecordSerialisesWithItsStartingValues) {
    // The text is compared exactly, so a renamed, moved or added key fails here, as does an amount
    // written as 6 instead of 6.0.
    EXPECT_EQ(DataManager::ToJson(GameData{}),
              R"({"Stage":1,"TrapLevel":1,"SpeedLevel":1,"EnemyLevel":0,)"
              R"("Money":{"Mantissa":6.0,"Exponent":0},"TotalMoney":{"Mantissa":0.0,"Exponent":0},)"
              R"("Gold":{"Mantissa":0.0,"Exponent":0},"CanClaimGold":false,"TrapRVCount":0,"IncomeLevel":0,)"
              R"("DamageLevel":0,"ClickPowerLevel":0,"LuckLevel":0,"SkipAds":0,"SkipAdsRewardClaimed":false})");
}

// Every field differs from its starting value except CanClaimGold, which stays false so that
// NextStage can be seen to set it.
GameData MidGameRecord() {
    GameData data;
    data.Stage = 3;
    data.TrapLevel = 7;
    data.SpeedLevel = 5;
    data.EnemyLevel = 12;
    data.Money = BigAmount(1234);
    data.TotalMoney = BigAmount(99999);
    data.Gold = BigAmount(500);
    data.TrapRVCount = 2;
    data.IncomeLevel = 2;
    data.DamageLevel = 3;
    data.ClickPowerLevel = 4;
    data.LuckLevel = 5;
    data.SkipAds = 4;
    data.SkipAdsRewardClaimed = true;
    return data;
}

TEST(GameDataTest, NextStageStartsTheEconomyOverAndKeepsTheCarriedFields) {
    GameData data = MidGameRecord();
    data.NextStage();
    EXPECT_EQ(data.Stage, 4);
    EXPECT_EQ(data.TrapLevel, 1);
    EXPECT_EQ(data.SpeedLevel, 1);
    // A later stage starts with one enemy level and no money, whereas a new record has no enemy
    // level and 6 money.
    EXPECT_EQ(data.EnemyLevel, 1);
    EXPECT_EQ(data.Money, BigAmount(0));
    EXPECT_EQ(data.TotalMoney, BigAmount(0));
    EXPECT_EQ(data.Gold, BigAmount(500));
    EXPECT_TRUE(data.CanClaimGold);
    EXPECT_EQ(data.TrapRVCount, 0);
    EXPECT_EQ(data.IncomeLevel, 2);
    EXPECT_EQ(data.DamageLevel, 3);
    EXPECT_EQ(data.ClickPowerLevel, 4);
    EXPECT_EQ(data.LuckLevel, 5);
    EXPECT_EQ(data.SkipAds, 4);
    EXPECT_TRUE(data.SkipAdsRewardClaimed);
}

TEST(GameDataTest, SumsOnRecordIntegersHoldAtTheInt32Limits) {
    constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
    constexpr int32_t kBottom = std::numeric_limits<int32_t>::min();
    const struct {
        int32_t value;
        int64_t amount;
        int32_t sum;
    } cases[] = {
        {3, 4, 7},          {kTop, 1, kTop},        {kTop - 1, 1, kTop}, {kBottom, -1, kBottom},
        {kTop, -1, kTop - 1}, {kBottom, kTop, -1},  {0, INT64_MAX, kTop}, {0, INT64_MIN, kBottom},
        {kTop, -static_cast<int64_t>(kBottom), kTop},
    };
    for (const auto& c : cases) EXPECT_EQ(SaturatingAdd(c.value, c.amount), c.sum) << c.value << " + " << c.amount;

    GameData last;
    last.Stage = kTop;
    // The stage counter saturates too and does not wrap to a negative stage.
    last.NextStage();
    EXPECT_EQ(last.Stage, kTop);
}

TEST(GameDataTest, ResetClearsGoldAndUpgradesButKeepsSkipAds) {
    GameData data = MidGameRecord();
    // Set by hand because the record leaves it false, and its clearing would otherwise go unseen.
    data.CanClaimGold = true;
    data.Reset();
    // Like a new record except for one enemy level, no money and the two carried skip-ads fields.
    GameData expected;
    expected.EnemyLevel = 1;
    expected.Money = BigAmount(0);
    expected.SkipAds = 4;
    expected.SkipAdsRewardClaimed = true;
    EXPECT_EQ(DataManager::ToJson(data), DataManager::ToJson(expected));
}

TEST(GameDataTest, UpgradeLevelsMapByIndexAndIgnoreOthers) {
    GameData data;
    const struct {
        Upgrades upgrade;
        int32_t GameData::*field;
    } fields[] = {{Upgrades::Income, &GameData::IncomeLevel},
                  {Upgrades::Damage, &GameData::DamageLevel},
                  {Upgrades::ClickPower, &GameData::ClickPowerLevel},
                  {Upgrades::Luck, &GameData::LuckLevel}};
    // Each field gets its own number, 10 to 13, so two indices mapped to the same or swapped
    // fields would show.
    int32_t value = 10;
    for (const auto& f : fields) {
        data.SetUpgradeLevel(static_cast<int>(f.upgrade), value);
        EXPECT_EQ(data.*f.field, value);
        EXPECT_EQ(data.GetUpgradeLevel(static_cast<int>(f.upgrade)), value);
        ++value;
    }
    const std::string before = DataManager::ToJson(data);
    // Outside the four upgrades a read gives 0 and a write is dropped, which the unchanged JSON
    // confirms for the whole record.
    for (int outside : {-1, 4, 100}) {
        EXPECT_EQ(data.GetUpgradeLevel(outside), 0);
        data.SetUpgradeLevel(outside, 9);
    }
    EXPECT_EQ(DataManager::ToJson(data), before);
}

}  // namespace
