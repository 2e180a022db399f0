/*
 * Boots the app from its loading scene and measures in game time when the game scene is entered.
 * With all SDKs ready that is about one second after the start; with a late one it is the time-out
 * at about 8 s, and in both cases it happens once. The hook given to Boot runs before the content
 * is registered, which is where a test swaps a service or sets the display rate.
 */
#include "core/FirebaseManager.h"
#include "core/RemoteConfig.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/SocialSdk.h"
#include "platform/storage/DataFolder.h"
#include "services/GameScene.h"
#include "services/QuorrinSDK.h"
#include "services/SceneMaster.h"
#include "ui/LoadingCanvas.h"

#include "StartupFixture.h"

namespace {

// A social SDK that answers `delay` seconds of game time after it is asked.
class SlowSocialSdk : public SocialSdk {
public:
    SlowSocialSdk(Engine& engine, double delay) : SocialSdk(engine), delay(delay) {}
    void Init(std::function<void()> onInitComplete) override {
        engine.GetScheduler().Call(delay, [this, onInitComplete] {
            // Set before the callback, so code run by the callback already sees this SDK as
            // initialised.
            initialized = true;
            onInitComplete();
        });
    }

private:
    double delay;
};

class StartupTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        // A static value outlives a single test, so it is set again before each one.
        RemoteConfig::GraceScore = 250;
    }
    double RunUntilGame(double limit) { return RunUntil(GameScene::Game, limit); }
    int GameLoads() const { return Loads(GameScene::Game); }
};

TEST(LoadingCanvasTest, FrameRateFollowsTheDisplayBetweenSixtyAndNinety) {
    // Both bounds are tried from each side: 91 drops to 90 and 61 stays, while 50 and a reported 0
    // rise to 60.
    const std::pair<int, int> cases[] = {{144, 90}, {120, 90}, {91, 90}, {90, 90}, {75, 75}, {61, 61}, {60, 60}, {50, 60}, {30, 60}, {0, 60}};
    for (const auto& [hz, fps] : cases) EXPECT_EQ(LoadingCanvas::FrameRateFor(hz), fps) << hz << " Hz";
}

TEST_F(StartupTest, AllSdksReadyEnterTheGameOneSecondLaterAndTheTimeOutNeverFires) {
    Boot([](Engine& e) { e.SetScreenRefreshRate(0); });
    EXPECT_TRUE(SceneMaster::CompareScene(GameScene::Loading));
    EXPECT_NE(engine->FindObject("LoadingCanvas"), nullptr);
    EXPECT_EQ(engine->TargetFrameRate(), 60) << "a display that reports no rate runs at 60";

    const double entered = RunUntilGame(10);
    EXPECT_GT(entered, 1.0);
    EXPECT_LT(entered, 1.3);
    for (const char* line : {"[QUORRIN] Facebook SDK initialized successfully.", "[QUORRIN] GameAnalytics SDK initialized successfully.",
                             "[QUORRIN] AppLovin MAX SDK initialized successfully.", "[QUORRIN] Firebase SDK initialized successfully."}) {
        EXPECT_TRUE(log.Contains(line)) << line;
    }
    EXPECT_TRUE(QuorrinSDK::Instance().IsInitialized);
    EXPECT_TRUE(FirebaseManager::Instance().Initialized());
    while (engine->Clock().gameTime < 12) engine->Step(kFrame);
    // The clock has run to 12 s, well past the time-out, so a second entry would show in this
    // count.
    EXPECT_EQ(GameLoads(), 1) << "the time-out does not enter the game again";
}

TEST_F(StartupTest, ASocialSdkLaterThanTheTimeOutOnlyLogsAndMarksItself) {
    // An answer after 8.5 s comes about half a second behind the time-out.
    Boot([](Engine& e) { e.AddService<SlowSocialSdk>(e, 8.5); });
    const double entered = RunUntilGame(10);
    EXPECT_NEAR(entered, 8.0, 0.05);
    EXPECT_FALSE(QuorrinSDK::Instance().initializedSDKs[0]);
    while (engine->Clock().gameTime < 10) engine->Step(kFrame);
    EXPECT_TRUE(QuorrinSDK::Instance().initializedSDKs[0]);
    EXPECT_TRUE(log.Contains("[QUORRIN] Facebook SDK initialized successfully."));
    EXPECT_EQ(GameLoads(), 1);
}

TEST_F(StartupTest, ASecondVisitOfTheLoadingSceneWaitsOnlyTheSecond) {
    Boot();
    ASSERT_GT(RunUntilGame(10), 0);
    SceneMaster::EnterScene(GameScene::Loading);
    engine->Step(kFrame);
    const double start = engine->Clock().gameTime;
    ASSERT_TRUE(SceneMaster::CompareScene(GameScene::Loading));
    // RunUntil takes an absolute game time, so the limit is counted from the start of this visit.
    // It returns -1 on failure, which the check below rejects.
    const double entered = RunUntilGame(start + 10);
    EXPECT_NEAR(entered - start, 1.0, 0.1);
}

}  // namespace
