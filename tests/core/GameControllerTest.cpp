/*
 * Plays the game through GameController and checks the money, levels, speed bonus and saves that
 * result. StartGame begins a new game from a fresh record, after an optional lambda has edited it,
 * and may be called again within a test to start over. The tests then act through queued pointer
 * input, the controller's upgrade methods or a scripted ad network, and step frames so that the
 * engine handles the input. Data() is the live record, while DataManager::Load() gives what was
 * saved, so comparing the two tells a change in memory from a stored one.
 */
#include "GameSceneFixture.h"

#include "core/IdleUtils.h"
#include "core/RemoteConfig.h"
#include "platform/Window.h"
#include "services/ScriptedAdNetwork.h"

#include <SDL2/SDL.h>

#include <filesystem>
#include <limits>

namespace {

class GameControllerTest : public GameSceneFixture {
protected:
    // A quick click at a spot with no UI: down and up between two frames.
    void Tap() {
        engine->GetInput().QueuePointerDown({270, 480});
        engine->GetInput().QueuePointerUp({270, 480});
        engine->Step(kFrame);
    }
    std::filesystem::file_time_type SaveStamp() const { return std::filesystem::last_write_time(DataManager::SavePath()); }
};

TEST_F(GameControllerTest, PayoutsUseTheIncomeMultiplierAndDoubleEarnings) {
    const struct {
        int incomeLevel;
        bool doubled;
        int expected;
    } cases[] = {{0, false, 5}, {1, false, 10}, {3, false, 30}, {3, true, 60}};
    // A new record holds 6, so Money is 6 plus the payout while TotalMoney counts the payout
    // alone. Income level 3 multiplies by 6, which turns 5 into 30, and double earnings make it
    // 60.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.incomeLevel);
        StartGame([&](GameData& d) { d.IncomeLevel = c.incomeLevel; });
        if (c.doubled) Controller()->ActivateDoubleBlobs(60);
        Controller()->OnMoneyEarn(BigAmount(5), {});
        EXPECT_EQ(Data().Money, BigAmount(6 + c.expected));
        EXPECT_EQ(Data().TotalMoney, BigAmount(c.expected));
    }
}

TEST_F(GameControllerTest, TapsRaiseTheSpeedBonusUpToTheTapPowerCap) {
    StartGame();
    Tap();
    // The frame of easing takes under 2 % of the gap to 1, leaving about 1.98.
    EXPECT_NEAR(Controller()->speedBonus, 2.0f, 0.05f);  // 2.25 clamped to 2, then a frame of easing
    StartGame([](GameData& d) { d.ClickPowerLevel = 5; });
    // The cap is (level * 0.1 + 1) * 2, so level 5 gives 3 and level 0 gives 2.
    EXPECT_FLOAT_EQ(Controller()->MaxSpeedBonus(), 3.0f);
    // One press reaches only about 2.25, below this cap, so a second press is needed. It is queued
    // together with the first release and must still count as a new tap.
    engine->GetInput().QueuePointerDown({270, 480});
    engine->Step(kFrame);
    engine->GetInput().QueuePointerUp({270, 480});
    engine->GetInput().QueuePointerDown({270, 480});
    engine->Step(kFrame);
    EXPECT_NEAR(Controller()->speedBonus, 3.0f, 0.05f);
    // The bonus eases back towards 1 by about 63 % of the gap per second.
    RunSeconds(3);
    // The finger is still down, and holding it does not keep the bonus up. Three seconds leave
    // about 0.37^3, or 5 %, of the gap of 2, which is 0.1.
    EXPECT_NEAR(Controller()->speedBonus, 1.0f, 0.15f);
}

TEST_F(GameControllerTest, AMouseClickOnTheLaneIsATap) {
    std::string error;
    const std::unique_ptr<Window> window = Window::OpenOffscreen(540, 960, error);
    // A machine that cannot open a window skips the test instead of failing it.
    if (!window) GTEST_SKIP() << "no window: " << error;
    StartGame();
    // Pressed and released between two frames, as a quick click is.
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        // The centre of a 540 by 960 window is 270, 480, the same spot Tap uses.
        event.button.x = window->PixelWidth() / 2;
        event.button.y = window->PixelHeight() / 2;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    // PollEvents carries the events from SDL's queue to the engine's input, so it has to come
    // before the step that handles them.
    window->PollEvents(engine->GetInput());
    engine->Step(kFrame);
    EXPECT_NEAR(Controller()->speedBonus, 2.0f, 0.05f);
}

TEST_F(GameControllerTest, ATapOverTheUiDoesNothing) {
    StartGame();
    // Every position now counts as covered by UI, so the bonus stays at its starting value of 1.
    engine->GetInput().SetOverUIQuery([](Vec2) { return true; });
    Tap();
    EXPECT_FLOAT_EQ(Controller()->speedBonus, 1.0f);
}

TEST_F(GameControllerTest, PeriodicSaveWaitsEightSecondsAndNeedsATouch) {
    StartGame();
    Data().LuckLevel = 7;  // an in-memory change only the periodic save would write
    RunSeconds(8.5);       // nobody touches the screen: no save
    EXPECT_EQ(DataManager::Load().LuckLevel, 0);
    // The eight seconds are already over, so the first touch saves at once.
    Tap();
    EXPECT_EQ(DataManager::Load().LuckLevel, 7);

    // The next one waits a full gap again, even with the finger held down.
    Data().LuckLevel = 8;
    engine->GetInput().QueuePointerDown({270, 480});
    RunSeconds(7.8);
    EXPECT_EQ(DataManager::Load().LuckLevel, 7);
    // This brings the time since the last save to about 8.2 s, with the finger down throughout and
    // no new press.
    RunSeconds(0.4);
    EXPECT_EQ(DataManager::Load().LuckLevel, 8);
}

TEST_F(GameControllerTest, RunningUpgradesCostMoneyAndIgnoreWhatCannotBeAfforded) {
    StartGame();
    Controller()->UpgradeEnemies(false);
    EXPECT_EQ(Data().EnemyLevel, 1);
    // The first enemy costs 3 of the starting 6. The next costs 6, more than the 3 left, so both
    // level and money stay put.
    EXPECT_EQ(Data().Money, BigAmount(3));
    Controller()->UpgradeEnemies(false);  // costs 6: ignored
    EXPECT_EQ(Data().EnemyLevel, 1);
    EXPECT_EQ(Data().Money, BigAmount(3));

    Data().Money = BigAmount(100000);
    const int slotsBefore = Data().TrapLevel;
    const BigAmount trapPrice = Controller()->TrapPrice();
    // The price is looked up at the trap level plus the level's own offset; the new record's trap
    // level is 1.
    EXPECT_EQ(trapPrice, IdleUtils::GetTrapCost(1 + Controller()->LevelData()->TrapOffset));
    Controller()->UpgradeTrap(false);
    EXPECT_EQ(Data().TrapLevel, slotsBefore + 1);
    // Slots count from 0, so trap level 2 switches on traps[1].
    EXPECT_TRUE(Controller()->Level->traps[1]->Owner().ActiveSelf());
    Controller()->UpgradeSpeed(false);
    EXPECT_EQ(Data().SpeedLevel, 2);
    EXPECT_EQ(Controller()->Level->traps[0]->SpeedLevel(), 2);
}

TEST_F(GameControllerTest, RewardedUpgradeWithoutAnAdChangesOnlyThePressTime) {
    StartGame();
    // Moves game time away from the start, so that a press time that was never set would not
    // match.
    RunSeconds(1);
    // Comparing the whole serialised record catches a change in any saved field, not only in the
    // trap level.
    const std::string before = DataManager::ToJson(Data());
    Controller()->UpgradeTrap(true);
    EXPECT_EQ(DataManager::ToJson(Data()), before);
    EXPECT_NEAR(Controller()->LastButtonRvTime(), engine->Clock().gameTime, 1e-3);
}

TEST_F(GameControllerTest, AWatchedAdGivesItsUpgradeAndSavesIt) {
    // The test plays the network: a video is ready, and it reports the reward once shown.
    ScriptedAdNetwork* network = nullptr;
    // The fixture runs this for each engine it builds, so network points to the current game's
    // service and its show count starts again in each pass. It must be set before StartGame.
    prepareEngine = [&](Engine& e) { network = &e.AddService<ScriptedAdNetwork>(); };
    const struct {
        const char* name;
        void (GameController::*upgrade)(bool);
        int enemyLevels;
        int trapLevels;
        int trapRvCount;
    } cases[] = {
        {"enemies", &GameController::UpgradeEnemies, 2, 0, 0},
        {"trap", &GameController::UpgradeTrap, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With no money the upgrade can only come from the ad.
        StartGame([](GameData& d) { d.Money = BigAmount(0); });
        const GameData before = Data();
        network->rewardedReady = true;
        (Controller()->*c.upgrade)(true);
        ASSERT_EQ(network->rewardedShows, 1);
        // Showing the video grants nothing; the levels wait for the reward report.
        EXPECT_EQ(Data().EnemyLevel + Data().TrapLevel, before.EnemyLevel + before.TrapLevel) << "nothing before the reward";
        engine->Step(kFrame);
        network->Report(network->notifications.rewardedReceivedReward);
        network->Report(network->notifications.rewardedHidden);
        // The same checks run on the live record and on the one read back, so the reward must be
        // saved by the time the video is hidden. An ad gives two enemy levels but one trap level,
        // and only the trap counts in TrapRVCount.
        for (const GameData& record : {Data(), DataManager::Load()}) {
            EXPECT_EQ(record.EnemyLevel, before.EnemyLevel + c.enemyLevels);
            EXPECT_EQ(record.TrapLevel, before.TrapLevel + c.trapLevels);
            EXPECT_EQ(record.TrapRVCount, before.TrapRVCount + c.trapRvCount);
            EXPECT_EQ(record.Money, BigAmount(0));
        }
    }
}

TEST_F(GameControllerTest, GraceLastsWhileStageOneEarningsAreBelowTheScore) {
    StartGame();
    EXPECT_TRUE(Controller()->IsOnGrace());
    Data().TotalMoney = BigAmount(RemoteConfig::GraceScore - 1);
    EXPECT_TRUE(Controller()->IsOnGrace());
    // The score itself already ends the grace; one less still has it.
    Data().TotalMoney = BigAmount(RemoteConfig::GraceScore);
    EXPECT_FALSE(Controller()->IsOnGrace());
    StartGame([](GameData& d) { d.Stage = 2; });
    EXPECT_FALSE(Controller()->IsOnGrace());
}

TEST_F(GameControllerTest, GoldUpgradesBecomeMultipliers) {
    StartGame([](GameData& d) {
        d.IncomeLevel = 2;
        d.DamageLevel = 4;
        d.ClickPowerLevel = 1;
        d.LuckLevel = 3;
    });
    // Income is twice the level, damage the level plus 1, and luck 1 plus a tenth of the level.
    // Income level 0 is the exception and multiplies by 1, not 0.
    EXPECT_FLOAT_EQ(Controller()->IncomeMultiplier(), 4);
    EXPECT_EQ(Controller()->trapDamage, 5);
    EXPECT_FLOAT_EQ(Controller()->MaxSpeedBonus(), 2.2f);
    EXPECT_FLOAT_EQ(Spawner()->Luck(), 1.3f);
}

TEST_F(GameControllerTest, RunningLevelsAtTheIntLimitNeitherWrapNorComeCheap) {
    constexpr int kTop = std::numeric_limits<int>::max();
    StartGame([](GameData& d) {
        d.Stage = 25;  // a level whose trap and speed prices carry offsets
        d.TrapLevel = kTop;
        d.SpeedLevel = kTop;
        d.EnemyLevel = kTop;
        d.TrapRVCount = kTop;
        d.Money = BigAmount::FromParts(1, 4'000'000'000);
    });
    // Without positive offsets the sums below could not pass the int limit and the test would
    // prove nothing.
    ASSERT_GT(Controller()->LevelData()->TrapOffset, 0);
    ASSERT_GT(Controller()->LevelData()->SpeedOffset, 0);
    // Level plus offset stops at the limit. A sum that wrapped would be negative and could give a
    // tiny price, which the comparison with a huge amount below rules out as well.
    EXPECT_EQ(Controller()->TrapPrice(), IdleUtils::GetTrapCost(kTop));
    EXPECT_EQ(Controller()->SpeedPrice(), IdleUtils::GetSpeedCost(kTop));
    EXPECT_GT(Controller()->TrapPrice(), BigAmount::FromParts(1, 1'000'000));
    // The trap caps the record's speed level at the highest one the level supports.
    EXPECT_EQ(Controller()->Level->traps[0]->SpeedLevel(), Controller()->Level->MaxSpeedLevel());

    Controller()->UpgradeTrap(false);
    Controller()->UpgradeSpeed(false);
    Controller()->UpgradeEnemies(false);
    EXPECT_EQ(Data().TrapLevel, kTop);
    EXPECT_EQ(Data().SpeedLevel, kTop);
    EXPECT_EQ(Data().EnemyLevel, kTop);
    RunSeconds(1);  // the spawner copes with the top enemy level
    EXPECT_EQ(Data().EnemyLevel, kTop);
}

TEST_F(GameControllerTest, PermanentLevelsAtTheIntLimitsGiveSaneMultipliers) {
    constexpr int kTop = std::numeric_limits<int>::max();
    constexpr int kBottom = std::numeric_limits<int>::min();
    const struct {
        int level;
        int trapDamage;
        float incomeMultiplier;
        float maxSpeedBonus;
        float luck;
    } cases[] = {
        {kBottom, 1, 1, 2, 1},
        {-3, 1, 1, 2, 1},
        {kTop, kTop, 2.0f * static_cast<float>(kTop), (static_cast<float>(kTop) * 0.1f + 1) * 2, static_cast<float>(kTop) * 0.1f + 1},
    };
    // Negative levels behave like level 0. At the top, damage stays at the limit because adding 1
    // would wrap, and the expected income is doubled as a float because twice the limit does not
    // fit an int.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        StartGame([&](GameData& d) { d.IncomeLevel = d.DamageLevel = d.ClickPowerLevel = d.LuckLevel = c.level; });
        EXPECT_EQ(Controller()->trapDamage, c.trapDamage);
        EXPECT_FLOAT_EQ(Controller()->IncomeMultiplier(), c.incomeMultiplier);
        EXPECT_FLOAT_EQ(Controller()->MaxSpeedBonus(), c.maxSpeedBonus);
        EXPECT_FLOAT_EQ(Spawner()->Luck(), c.luck);
    }
}

TEST_F(GameControllerTest, StagesPastTheLastLevelReplayIt) {
    StartGame([](GameData& d) { d.Stage = 40; });
    ASSERT_NE(Controller()->LevelData(), nullptr);
    // Level 25 is the last template, so stage 40 is played on it while the record keeps its own
    // stage number.
    EXPECT_EQ(Controller()->LevelData()->levelTemplate, "LevelTemplates/Level_25");
}

}  // namespace
