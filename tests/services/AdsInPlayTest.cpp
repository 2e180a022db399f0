#include "GameSceneFixture.h"

#include "platform/sdk/AnalyticsSink.h"
#include "platform/sdk/AnalyticsStreams.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "services/AdService.h"
#include "support/HeapCounter.h"

#include <algorithm>
#include <string>

namespace {

// The real game scene on the test network with quick loads and sure fills: ads as a player meets them.
class AdsInPlayTest : public GameSceneFixture {
protected:
    TestAdNetwork* network = nullptr;
    double bannerRefreshSeconds = TestAdNetworkSettings{}.bannerRefreshSeconds;

    void SetUp() override {
        GameSceneFixture::SetUp();
        AnalyticsSink::ClearHistory();
        prepareEngine = [this](Engine& e) {
            TestAdNetworkSettings quick;
            quick.fillRate = 1;
            quick.loadSeconds = 0.2;
            quick.bannerRefreshSeconds = bannerRefreshSeconds;
            network = &e.AddService<TestAdNetwork>(e, quick);
        };
    }
    void Tap(const GameObject* object) {
        ASSERT_NE(object, nullptr);
        const UiCanvas screen = UiSystem::ScreenOf(*engine);
        const Vec2 point = object->GetComponent<RectTransform>()->WorldRect({screen.width, screen.height}).Centre() *
                           (1 / UiSystem::kCanvasPerPointerUnit);
        engine->GetInput().QueuePointerDown(point);
        engine->Step(kFrame);
        engine->GetInput().QueuePointerUp(point);
        engine->Step(kFrame);
    }
    void RunRealSeconds(double seconds) {
        const double end = engine->Clock().realTime + seconds;
        while (engine->Clock().realTime < end - 1e-9) engine->Step(kFrame);
    }
    int Logged(const std::string& name) const {
        const auto& events = AnalyticsSink::History();
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const auto& event) { return event.name == name; }));
    }
};

// A shown banner refreshes for as long as the game runs, and each refresh records its revenue to
// both analytics streams: in steady play that takes no heap block, on the main thread or the writers'.
TEST_F(AdsInPlayTest, BannerRefreshesRecordTheirRevenueWithoutAHeapBlock) {
    bannerRefreshSeconds = 1;
    StartGame([](GameData& d) { d.Stage = 2; });
    RunRealSeconds(10);  // the ads are in and the HUD has shown what it offers
    ASSERT_TRUE(network->BannerShown());
    const int recorded = Logged("ad_impression");
    auto writersDone = [&] {
        AnalyticsStreams::Of(*engine).Events().WaitIdle();
        AnalyticsStreams::Of(*engine).Attribution().WaitIdle();
    };
    writersDone();  // the writers have opened their files, however late their threads got going
    const long long before = HeapCounter::Allocations();
    RunRealSeconds(5);
    writersDone();
    EXPECT_EQ(HeapCounter::Allocations() - before, 0);
    EXPECT_GE(Logged("ad_impression") - recorded, 4);
}

TEST_F(AdsInPlayTest, AnInterstitialStopsTheGameUntilItsCloseButtonIsPressed) {
    StartGame([](GameData& d) { d.Stage = 2; });
    AdService::Instance().SetInterval(5);
    // Frames, not game seconds: the game clock stops once the ad is up.
    for (int frame = 0; frame < 600 && !network->OpenPage(); ++frame) engine->Step(kFrame);
    ASSERT_NE(network->OpenPage(), nullptr);
    EXPECT_NEAR(engine->Clock().gameTime, 5, 0.1);
    ASSERT_EQ(network->OpenPage()->Name(), "Interstitial");
    EXPECT_EQ(Logged("Int_watched"), 1);
    const double pausedAt = engine->Clock().gameTime;
    const BigAmount earned = Data().TotalMoney;
    RunRealSeconds(4);
    EXPECT_EQ(engine->Clock().gameTime, pausedAt);
    EXPECT_EQ(Data().TotalMoney.ToDouble(), earned.ToDouble()) << "nothing moves under the page";

    RunRealSeconds(1.5);
    Tap(network->OpenPage()->Find("CloseButton"));
    EXPECT_EQ(network->OpenPage(), nullptr);
    EXPECT_EQ(engine->Clock().timeScale, 1);
    EXPECT_EQ(AdService::Instance().InterstitialAdImpressions(), 1u);
    EXPECT_EQ(AdService::TotalInterstitialViews(), 1);
    RunSeconds(1);
    EXPECT_GT(engine->Clock().gameTime, pausedAt + 0.9);
}

// The ad button of an upgrade the player cannot afford, watched to the end or closed early.
TEST_F(AdsInPlayTest, ARewardedUpgradeIsGrantedOnlyForAnAdWatchedToItsReward) {
    for (const bool watched : {true, false}) {
        SCOPED_TRACE(watched);
        StartGame([](GameData& d) { d.Stage = 2; });
        RunSeconds(11);
        Data().Money = BigAmount(0);
        engine->Step(kFrame);
        const int before = Data().EnemyLevel;
        const GameObject* adButton = engine->FindObject("EnemiesButton/AdButton");
        ASSERT_TRUE(adButton->ActiveInHierarchy());
        Tap(adButton);
        ASSERT_NE(network->OpenPage(), nullptr);
        RunRealSeconds(watched ? network->Settings().rewardedSeconds + 0.5 : 3);
        EXPECT_EQ(Data().EnemyLevel, before + (watched ? 2 : 0)) << "granted while the ad is still up, or never";
        Tap(network->OpenPage()->Find("CloseButton"));
        EXPECT_EQ(network->OpenPage(), nullptr);
        EXPECT_EQ(Data().EnemyLevel, before + (watched ? 2 : 0));
        EXPECT_EQ(Logged("Rw_watched_enemies"), watched ? 1 : 0);
        EXPECT_EQ(AdService::Instance().RewardedAdImpressions(), 1u);
        if (watched) {
            EXPECT_EQ(DataManager::Load().EnemyLevel, before + 2) << "saved with the reward";
        }
        AnalyticsSink::ClearHistory();
    }
}

}  // namespace
