#include "GameSceneFixture.h"

#include "app/AutoPlayer.h"
#include "platform/storage/KeyValueStore.h"
#include "ui/BasicModal.h"
#include "platform/sdk/AnalyticsSink.h"
#include "platform/sdk/TestAdNetwork.h"
#include "services/AdService.h"
#include "services/RvManager.h"

#include <algorithm>

namespace {

class AutoPlayTest : public GameSceneFixture {
protected:
    // A new player's start, tutorial and all.
    AutoPlayTest() { firstStart = true; }

    std::vector<std::string> lines;

    // The scene's scripted player, printing into `lines`; a new one comes with every stage.
    AutoPlayer* Player() {
        for (std::size_t i = 0; i < engine->CurrentScene().RootCount(); ++i) {
            if (auto* player = engine->CurrentScene().Root(i).GetComponent<AutoPlayer>()) {
                player->print = [this](const std::string& line) { lines.push_back(line); };
                return player;
            }
        }
        return nullptr;
    }
    bool Printed(std::string_view fragment) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
    }
};

TEST_F(AutoPlayTest, ScriptedPlayerFinishesStageOneFromANewSave) {
    StartGame({}, true, 11);
    AutoPlayer* player = Player();
    ASSERT_NE(player, nullptr);

    const BigAmount target = Controller()->LevelData()->targetMoney;
    while (!player->TargetReached() && engine->Clock().gameTime < 1200) engine->Step(1.0f / 30);
    ASSERT_TRUE(player->TargetReached()) << "after " << engine->Clock().gameTime << " s: " << DataManager::ToJson(Data());
    EXPECT_LT(engine->Clock().gameTime, 600) << "stage 1 should take minutes, not ten";
    const auto firstPurchase = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("bought") != std::string::npos; });
    ASSERT_NE(firstPurchase, lines.end());
    EXPECT_NE(firstPurchase->find("tutorial: bought enemies upgrade"), std::string::npos) << *firstPurchase;
    EXPECT_TRUE(PlayerSettings::Store().HasKey("TutorialComplete"));
    EXPECT_NE(lines.back().find("target"), std::string::npos) << lines.back();

    // Its quick clicks on the lane are taps: they kept the periodic save going.
    EXPECT_GT(DataManager::Load().EnemyLevel, 1) << "nothing but the first record was ever saved";
    // One last save holds the final state.
    ASSERT_TRUE(DataManager::Save());
    const GameData saved = DataManager::Load();
    EXPECT_EQ(saved.Stage, 1);
    EXPECT_FALSE(saved.TotalMoney < target);
    EXPECT_GT(saved.EnemyLevel, 1);
    EXPECT_EQ(DataManager::ToJson(saved), DataManager::ToJson(Data()));
}

// Everything through the screen: running upgrades bought by tapping their buttons, the stage
// window's next stage, the gold reward window on stage 2, and a gold upgrade in the menu.
TEST_F(AutoPlayTest, ScriptedPlayerTapsThroughStageOneIntoAGoldUpgrade) {
    StartGame({}, true, 11);
    ASSERT_NE(Player(), nullptr);
    int stage = Data().Stage;
    while (engine->Clock().gameTime < 1500 && !(Data().Stage == 2 && Data().IncomeLevel > 0)) {
        engine->Step(1.0f / 30);
        if (Data().Stage != stage) {
            stage = Data().Stage;
            ASSERT_NE(Player(), nullptr);  // the next stage's scene is built, not yet started
        }
    }
    ASSERT_EQ(Data().Stage, 2) << "after " << engine->Clock().gameTime << " s: " << DataManager::ToJson(Data());
    EXPECT_TRUE(Printed("stage 1 completed after")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(Printed("stage 2 started"));
    EXPECT_TRUE(Printed("bought gold upgrade income"));
    EXPECT_FALSE(Data().CanClaimGold) << "the stage 2 gold window was claimed";

    ASSERT_TRUE(DataManager::Save());
    const GameData saved = DataManager::Load();
    EXPECT_EQ(saved.Stage, 2);
    EXPECT_EQ(saved.IncomeLevel, 1);
    EXPECT_FALSE(saved.CanClaimGold);
    // The stage's 12 gold (and any golden blob's) less the 5 the first income level costs.
    EXPECT_FALSE(saved.Gold < BigAmount(7));
    EXPECT_EQ(DataManager::ToJson(saved), DataManager::ToJson(Data()));
}

struct ChoiceCase {
    const char* name;
    std::vector<UpgradeOffer> offers;
    double money;
    double income;
    int expected;  // index of the offer pressed, -1 to wait
};

UpgradeOffer Offer(double price, double gain, bool pressable, bool available = true) {
    UpgradeOffer offer;
    offer.price = price;
    offer.gain = gain;
    offer.available = available;
    offer.pressable = pressable;
    return offer;
}

class ChooseOfferTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseOfferTest, PicksTheBestIncomePerPriceOrSavesForIt) {
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(ChooseOffer(c.offers, c.money, c.income), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    AutoPlay, ChooseOfferTest,
    ::testing::Values(
        // 1 per 10 beats 1 per 20: the cheaper-per-gain offer even when it is not the cheapest.
        ChoiceCase{"BestAffordableWins", {Offer(20, 1, true), Offer(30, 3, true)}, 50, 1, 1},
        // The best costs 300 with 100 in hand at 2 a second: 100 s to wait. The cheap one takes
        // 200 s to pay for itself, so the player saves.
        ChoiceCase{"SavesWhenNothingPaysBackSooner", {Offer(20, 0.1, true), Offer(300, 10, false)}, 100, 2, -1},
        // The best is 1450 s of saving away; a cheap one that pays for itself in 20 s is worth
        // buying on the way.
        ChoiceCase{"BuysOnTheWayWhenItPaysBackFirst", {Offer(20, 1, true), Offer(3000, 300, false)}, 100, 2, 0},
        // With no income yet, waiting never ends: buy what can be bought.
        ChoiceCase{"NoIncomeBuysWhatItCan", {Offer(3, 0.5, true), Offer(100, 50, false)}, 6, 0, 0},
        // An offer at its limit is never the goal, even if it would be the best.
        ChoiceCase{"SlotsAtTheirLimitAreSkipped", {Offer(50, 1, true), Offer(10, 100, false, false)}, 60, 1, 0},
        ChoiceCase{"NothingOnOffer", {Offer(10, 1, false, false)}, 60, 1, -1},
        // A free upgrade that adds something is always worth the press.
        ChoiceCase{"FreeUpgradeIsTaken", {Offer(40, 4, true), Offer(0, 0.5, true)}, 60, 1, 1}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// A good player does not let a lane of one slot leak for long: it saves for the second slot early.
TEST_F(AutoPlayTest, SecondSlotComesEarlyInStageOne) {
    StartGame({}, true, 11);
    ASSERT_NE(Player(), nullptr);
    while (Data().TrapLevel < 2 && engine->Clock().gameTime < 600) engine->Step(1.0f / 30);
    EXPECT_EQ(Data().TrapLevel, 2) << ::testing::PrintToString(lines);
    EXPECT_LT(engine->Clock().gameTime, 120) << "the second slot should come within two minutes";
}

// The guides and the rating window come in their own time; the player deals with each once.
TEST_F(AutoPlayTest, ScriptedPlayerDismissesTheTapHintAndSkipsTheRatingWindow) {
    StartGame({}, true, 11);
    ASSERT_NE(Player(), nullptr);
    RunSeconds(121, 1.0f / 30);
    EXPECT_TRUE(Printed("tap hint: tapped the play area")) << ::testing::PrintToString(lines);
    EXPECT_EQ(PlayerSettings::Store().GetInt("TapTutorial"), 1);

    Find("RatingModal")->GetComponent<BasicModal>()->Show();
    RunSeconds(2, 1.0f / 30);
    EXPECT_TRUE(Printed("rating window: skipped"));
    EXPECT_EQ(PlayerSettings::Store().GetInt("Reviewed"), 1);
    EXPECT_FALSE(Shown("RatingModal"));
}

TEST_F(AutoPlayTest, SameSeedSameRun) {
    // Each run in a data folder of its own: the settings the first run stores (the tutorial done, ad
    // impressions) would change the second.
    TempFolder firstFolder, secondFolder;
    auto run = [&](const TempFolder& data) {
        DataFolder::SetOverride(data.Path());
        StartGame({}, true, 5);
        RunSeconds(60, 1.0f / 30);
        std::string json = DataManager::ToJson(Data());
        engine.reset();
        return json;
    };
    const std::string first = run(firstFolder);
    EXPECT_EQ(run(secondFolder), first);
}

// On the test network, quickened: the player answers the consent dialog, closes interstitials and
// finished rewarded ads through their buttons, claims an offer and asks for an ad for an upgrade it
// cannot afford.
TEST_F(AutoPlayTest, ScriptedPlayerWatchesAdsThroughTheirPages) {
    prepareEngine = [](Engine& e) {
        TestAdNetworkSettings quick;
        quick.fillRate = 1;
        quick.loadSeconds = 0.2;
        quick.rewardedSeconds = 3;
        quick.interstitialCloseDelay = 1;
        e.AddService<TestAdNetwork>(e, quick);
    };
    AnalyticsSink::ClearHistory();
    StartGame([](GameData& d) { d.Stage = 2; }, true, 11);
    ASSERT_NE(Player(), nullptr);
    AdService::Instance().SetInterval(20);
    engine->FindObject("RvManager")->GetComponent<RvManager>()->interval = 15;
    AdService::Instance().LoadAndShowCmpFlow();
    RunSeconds(40, 1.0f / 30);
    EXPECT_TRUE(Printed("agreed in the consent dialog")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(Printed("closed the interstitial")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(Printed("claimed the")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(Printed("asked for a rewarded ad for the")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(Printed("closed the rewarded ad after its reward")) << ::testing::PrintToString(lines);
    std::vector<std::string> names;
    for (const auto& event : AnalyticsSink::History()) names.push_back(event.name);
    for (const char* event : {"Int_watched", "Rw_watched", "ad_impression"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), event), names.end()) << event;
    }
}

}  // namespace
