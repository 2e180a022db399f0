/*
 * Runs the debug panel's operations inside a started game and compares the live record with the
 * one loaded back from storage, since some operations save and others leave the save alone. A hook
 * run on the engine at the start decides whether the panel stays, so the test that wants it gone
 * clears the hook first. Stage operations reload the scene, so the panel is looked up again after
 * a start or reload rather than kept in a pointer.
 */
#include "GameSceneFixture.h"

#include "ui/DebugView.h"
#include "ui/LevelUpModal.h"

namespace {

class DebugViewTest : public GameSceneFixture {
protected:
    DebugViewTest() {
        prepareEngine = [](Engine& e) { DebugView::KeepInEngine(e); };
    }
    DebugView* Panel() {
        // Gives null for a missing object, so a test can check absence as well as presence.
        GameObject* object = Find("DebugView");
        return object ? object->GetComponent<DebugView>() : nullptr;
    }
    // Lets a requested reload happen and the new scene start.
    void Settle() {
        engine->Step(kFrame);
        engine->Step(kFrame);
    }
};

TEST_F(DebugViewTest, RemovesItselfAtStartUnlessKept) {
    prepareEngine = {};
    StartGame();
    EXPECT_EQ(Panel(), nullptr);

    prepareEngine = [](Engine& e) { DebugView::KeepInEngine(e); };
    StartGame();
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Shown("DebugView/Panel"));
    engine->GetInput().QueueKeyDown(Key::F1);
    engine->Step(kFrame);
    EXPECT_FALSE(Shown("DebugView/Panel"));
    engine->Step(kFrame);
    EXPECT_FALSE(Shown("DebugView/Panel")) << "one press, one toggle";
    engine->GetInput().QueueKeyDown(Key::F1);
    engine->Step(kFrame);
    EXPECT_TRUE(Shown("DebugView/Panel"));
}

TEST_F(DebugViewTest, MoneyRaisesSpendingAndProgressSoItCanCompleteTheStage) {
    StartGame();
    Tap("DebugView/Panel/AddBlobsMore");
    // Spending money grows from the 6 already there, while the progress total starts at zero and
    // ends at exactly the added million.
    EXPECT_EQ(Data().Money, BigAmount(6) + BigAmount(1000000));
    EXPECT_EQ(Data().TotalMoney, BigAmount(1000000));
    EXPECT_EQ(DataManager::Load().TotalMoney, BigAmount(1000000)) << "saved";
    RunSeconds(0.5);
    EXPECT_TRUE(Find("LevelUpModal")->GetComponent<LevelUpModal>()->IsActive());

    Panel()->AddGold(50);
    EXPECT_EQ(Data().Gold, BigAmount(50));
    EXPECT_EQ(DataManager::Load().Gold, BigAmount(50));

    Panel()->SetTimescale(3);
    EXPECT_FLOAT_EQ(engine->Clock().timeScale, 3);
}

TEST_F(DebugViewTest, StageJumpsAndResets) {
    struct Case {
        const char* name;
        int stage;
        void (DebugView::*operation)();
        int expectedStage;
        bool claimsGold;
    };
    const Case cases[] = {
        {"back from stage 3", 3, &DebugView::PrevLevel, 2, true},
        {"back from stage 1 does nothing", 1, &DebugView::PrevLevel, 1, false},
        {"forward", 2, &DebugView::NextLevel, 3, true},
        {"reset progression", 5, &DebugView::ResetProgression, 1, false},
        {"reload", 4, &DebugView::ReloadStage, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartGame([&](GameData& d) {
            d.Stage = c.stage;
            d.TotalMoney = BigAmount(40);
            d.IncomeLevel = 3;
        });
        (Panel()->*c.operation)();
        Settle();
        EXPECT_EQ(Data().Stage, c.expectedStage);
        EXPECT_EQ(Data().CanClaimGold, c.claimsGold);
        EXPECT_EQ(DataManager::Load().Stage, c.expectedStage);
        ASSERT_NE(Panel(), nullptr) << "the reloaded scene keeps its panel";
    }
}

TEST_F(DebugViewTest, ResetUpgradesZeroesTheGoldLevelsWithoutSaving) {
    StartGame([](GameData& d) {
        d.IncomeLevel = 2;
        d.DamageLevel = 3;
        d.ClickPowerLevel = 4;
        d.LuckLevel = 5;
    });
    Panel()->ResetUpgrades();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Data().GetUpgradeLevel(i), 0) << i;
    // The save still holds luck 5 while the live level reads 0, which shows that the reset did not
    // write it.
    EXPECT_EQ(DataManager::Load().LuckLevel, 5);
}

}  // namespace
