/*
 * Checks when the spawner brings in enemies, which preset each one gets and how its pool limits
 * what it keeps. Most tests start a scene with an edited record, step the engine and then look at
 * the active enemies and the accumulators that the spawner grows over time. An enemy's kind is
 * told by comparing its preset pointer with the spawner's list, where index 0 is the ordinary blob
 * and index n + 1 belongs to tough tier n. Tests that need missing or damaged presets work on a
 * temporary copy of the content folder.
 */
#include "GameSceneFixture.h"

#include "enemies/EnemyPreset.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

// Rates are spawns per second. Up to level 20 they follow 0.25 + 0.25 × level, so level 10 gives
// 0.25 + 2.5 = 2.75. Above that the gain per level falls: levels 25 to 30 add about 0.32 each,
// levels 30 to 100 about 0.07 each.
TEST(EnemySpawnRateTest, FollowsTheLinearThenLogarithmicCurve) {
    const struct {
        int level;
        float rate;
    } cases[] = {{0, 0.25f}, {1, 0.5f}, {4, 1.25f}, {10, 2.75f}, {20, 5.25f}, {21, 7.068f}, {25, 9.95f}, {30, 11.54f}, {100, 16.78f}};
    for (const auto& c : cases) EXPECT_NEAR(EnemyManager::SpawnRateForLevel(c.level), c.rate, 0.01f) << c.level;
}

class EnemyManagerTest : public GameSceneFixture {};

TEST_F(EnemyManagerTest, NewRecordSpawnsNothingUntilTheFirstEnemyUpgrade) {
    StartGame();
    // The curve gives 0.25 even at level 0, so the empty field comes from the level being zero and
    // not from a zero rate.
    RunSeconds(3);
    EXPECT_TRUE(Spawner()->activeEnemies.empty());
    Controller()->UpgradeEnemies(false);  // 6 money buys it, 3 are left
    EXPECT_EQ(Data().EnemyLevel, 1);
    EXPECT_EQ(Data().Money, BigAmount(3));
    // The upgrade itself puts no enemy on the field; the spawn takes a frame.
    engine->Step(kFrame);
    EXPECT_EQ(Spawner()->activeEnemies.size(), 1u);
}

TEST_F(EnemyManagerTest, EnemyLevelOneSpawnsOnTheFirstFrameThenEveryTwoSeconds) {
    StartGame([](GameData& d) { d.EnemyLevel = 1; });
    // The scene's first frame already ran in StartGame.
    EXPECT_EQ(Spawner()->activeEnemies.size(), 1u);
    // At 0.5 spawns a second the gap is 2 s. The checks fall at about 1.9, 2.1 and 4.1 s, beside
    // the due moments, so rounding in the summed frame times cannot tip them.
    RunSeconds(1.9);
    EXPECT_EQ(Spawner()->activeEnemies.size(), 1u);
    RunSeconds(0.2);
    EXPECT_EQ(Spawner()->activeEnemies.size(), 2u);
    RunSeconds(2.0);
    EXPECT_EQ(Spawner()->activeEnemies.size(), 3u);
}

TEST_F(EnemyManagerTest, ToughTiersUnlockByLevelAndTheHighestReadyTierWins) {
    StartGame([](GameData& d) { d.EnemyLevel = 4; });
    EXPECT_TRUE(Spawner()->ToughEnemyCounts().empty());
    {
        LogCapture log;
        Data().EnemyLevel = 25;
        // No frame runs between the edit of the record and the reading of the counts, so these
        // handlers are what opens the tiers.
        for (const auto& handler : Controller()->OnEnemyUpgrade) handler(25);
        EXPECT_TRUE(log.Contains("Bracket: 5, Enemy count: 0")) << log.All();
    }
    ASSERT_EQ(Spawner()->ToughEnemyCounts().size(), 2u);  // tiers 0 and 1 together, from 0
    EXPECT_EQ(Spawner()->ToughEnemyCounts()[0], 0);

    // Tier 0 grows by 0.4 × (1 + 25 − 5) = 8.4 per second and tier 1 by 0.4 × 6 = 2.4: tier-0 blobs
    // (preset 1) come first, and once tier 1 is ready the next spawn is its preset 2 and empties it.
    auto spawnedPreset = [&](std::size_t index) {
        // Only enemies still on the field are seen, which is why the loop below asks after every
        // frame.
        for (const Enemy* enemy : Spawner()->activeEnemies) {
            if (enemy->Preset() == Spawner()->Presets()[index].get()) return true;
        }
        return false;
    };
    // Tier 1 needs 1 / 2.4, or about 0.42 s, to come due, well within 120 frames. Stopping on the
    // very frame of its spawn matters: later its accumulator would have grown again and the check
    // for nearly zero would fail.
    for (int frame = 0; frame < 120 && !spawnedPreset(2); ++frame) engine->Step(kFrame);
    ASSERT_TRUE(spawnedPreset(2));
    EXPECT_TRUE(spawnedPreset(1));
    EXPECT_LT(Spawner()->ToughEnemyCounts()[1], 0.1f);
}

TEST_F(EnemyManagerTest, ToughTiersWithoutAPresetSpawnTheOrdinaryBlob) {
    // A content folder with only the ordinary and the first tough preset.
    TempFolder content;
    std::filesystem::copy(ResolveContentFolder(), content.Path(), std::filesystem::copy_options::recursive);
    for (int i = 2; i <= EnemyManager::kToughTiers; ++i) {
        std::filesystem::remove(content.Path() / "Enemies" / ("Enemy_" + std::to_string(i) + ".json"));
    }
    // Level 45: tiers 0 to 2 are open, tier 2's accumulator grows by 0.1 + 0.1 x 5 = 0.6 a second.
    StartGame([](GameData& d) { d.EnemyLevel = 45; }, false, 7, content.Path());
    // Presets missing from the end shorten the list, while the tiers still open by level: two
    // presets, yet three accumulators.
    ASSERT_EQ(Spawner()->Presets().size(), 2u);
    ASSERT_EQ(Spawner()->ToughEnemyCounts().size(), 3u);
    float highestTierTwo = 0;
    while (engine->Clock().gameTime < 5) {
        engine->Step(kFrame);
        // Sampled every frame because a spawn empties the accumulator, so its value at the end
        // would not show that it ever reached 1.
        highestTierTwo = std::max(highestTierTwo, Spawner()->ToughEnemyCounts()[2]);
    }
    EXPECT_GE(highestTierTwo, 1.0f) << "tier 2 came due";
    bool sawOrdinary = false, sawTierZero = false;
    for (const Enemy* enemy : Spawner()->activeEnemies) {
        sawOrdinary |= enemy->Preset() == Spawner()->Presets()[0].get();
        sawTierZero |= enemy->Preset() == Spawner()->Presets()[1].get();
    }
    EXPECT_TRUE(sawOrdinary);
    EXPECT_TRUE(sawTierZero);
    // Tiers 1 and 2 (presets 2 and 3, missing) still empty their accumulators when they spawn: tier 2
    // never gets past 1 by more than a few spawn gaps' growth (without the reset it would be near 3).
    EXPECT_LT(highestTierTwo, 1.0f + 0.6f * 0.25f);
}

TEST_F(EnemyManagerTest, ADamagedPresetIsRefusedWholeRatherThanShiftingTheTiers) {
    TempFolder content;
    std::filesystem::copy(ResolveContentFolder(), content.Path(), std::filesystem::copy_options::recursive);
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // StartGame reads it.
    std::ofstream(content.Path() / "Enemies" / "Enemy_3.json") << R"({"health": "tough", "material": {"color": [1, 1, 1]}})";
    LogCapture log;
    StartGame([](GameData& d) { d.EnemyLevel = 40; }, false, 7, content.Path());
    // A preset's place in the list decides its tier, so dropping just the bad file would hand
    // every later tier its neighbour's preset.
    EXPECT_TRUE(Spawner()->Presets().empty());
    // In the content check's own words.
    const std::vector<std::string> faults = EnemyPresetSet::Check(*engine);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_THAT(faults[0], ::testing::HasSubstr("Enemy_3.json: field 'health'"));
    EXPECT_TRUE(log.Contains(faults[0])) << log.All();
    RunSeconds(3);
    EXPECT_TRUE(Spawner()->activeEnemies.empty());
}

TEST_F(EnemyManagerTest, PresetsKeepTheGoldenOneOutOfReachOfTheTiers) {
    StartGame();
    const auto& presets = Spawner()->Presets();
    // An assertion that stops the test, because the loop below indexes up to kToughTiers.
    ASSERT_EQ(presets.size(), EnemyManager::kToughTiers + 1u);
    for (const auto& preset : presets) EXPECT_FALSE(preset->isGolden);
    EXPECT_TRUE(EnemyPresetSet::Load(*engine).golden->isGolden);
    for (std::size_t i = 1; i <= EnemyManager::kToughTiers; ++i) {
        EXPECT_GT(presets[i]->health, presets[i - 1]->health);
        EXPECT_GT(presets[i]->reward, presets[i - 1]->reward);
        EXPECT_GT(presets[i]->scale, presets[i - 1]->scale);
    }
}

TEST_F(EnemyManagerTest, NoGoldenEnemyOnStageOneWhateverTheLuck) {
    // Stage 2 is the control: with the same luck it must show a golden enemy, which proves that
    // the stage is what holds it back on stage 1.
    for (const int stage : {1, 2}) {
        SCOPED_TRACE(stage);
        StartGame([stage](GameData& d) {
            d.Stage = stage;
            d.EnemyLevel = 20;
            d.LuckLevel = 100000;  // a golden roll that always succeeds
        });
        // At level 20 the rate is 5.25 a second, so about ten enemies get their roll.
        RunSeconds(2);
        bool sawGolden = false;
        for (const Enemy* enemy : Spawner()->activeEnemies) sawGolden |= enemy->Preset()->isGolden;
        EXPECT_EQ(sawGolden, stage > 1);
        EXPECT_EQ(Spawner()->CanSpawnGolden(), stage > 1);
    }
}

TEST_F(EnemyManagerTest, PoolKeepsAtMostFiveHundredReturnedEnemies) {
    StartGame();
    std::vector<Enemy*> taken;
    for (int i = 0; i < 520; ++i) taken.push_back(Spawner()->enemyPool->Get());
    EXPECT_EQ(Spawner()->activeEnemies.size(), 520u);
    // Walks the separate list, since each release takes the enemy out of activeEnemies.
    for (Enemy* enemy : taken) Spawner()->enemyPool->Release(enemy);
    EXPECT_EQ(Spawner()->enemyPool->CountInactive(), 500);
    EXPECT_TRUE(Spawner()->activeEnemies.empty());
    // The 20 enemies beyond the limit leave the scene with the frame; the 500 kept ones stay as
    // inactive roots and are counted below.
    engine->Step(kFrame);
    int enemyObjects = 0;
    for (std::size_t i = 0; i < engine->CurrentScene().RootCount(); ++i) {
        enemyObjects += engine->CurrentScene().Root(i).GetComponent<Enemy>() != nullptr;
    }
    EXPECT_EQ(enemyObjects, 500);
}

TEST_F(EnemyManagerTest, TapBonusSpeedsSpawnsAndEnemiesButNotToughGrowth) {
    StartGame([](GameData& d) { d.EnemyLevel = 5; });
    Spawner()->UpdateSpeed(2);
    for (const Enemy* enemy : Spawner()->activeEnemies) EXPECT_FLOAT_EQ(enemy->speedMultiplier, 2);
    const float toughBefore = Spawner()->ToughEnemyCounts()[0];
    const float countBefore = Spawner()->EnemyCount();
    // The controller hands its own bonus over each frame; hold it at 2 for this check.
    Controller()->speedBonus = 2;
    engine->Step(0.1f);
    // At level 5 tier 0 grows by 0.4 × (1 + 5 - 5) = 0.4 a second, or 0.04 in this step; a doubled
    // rate would give 0.08.
    EXPECT_NEAR(Spawner()->ToughEnemyCounts()[0] - toughBefore, 0.4f * 0.1f, 1e-4);
    // The plain rate of 1.5 a second would add 0.15 and the doubled one 0.3. The bound of 0.21
    // lies between them, leaving room for the bonus to ease off within the frame.
    EXPECT_GT(Spawner()->EnemyCount() - countBefore, 1.5f * 0.1f * 1.4f);
}

}  // namespace
