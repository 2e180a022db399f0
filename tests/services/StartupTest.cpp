#include "app/App.h"
#include "core/FirebaseManager.h"
#include "core/RemoteConfig.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/SocialSdk.h"
#include "platform/storage/DataFolder.h"
#include "services/GameScene.h"
#include "services/QuorrinSDK.h"
#include "services/SceneMaster.h"
#include "ui/LoadingCanvas.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A social SDK that answers `delay` seconds of game time after it is asked.
class SlowSocialSdk : public SocialSdk {
public:
    SlowSocialSdk(Engine& engine, double delay) : SocialSdk(engine), delay(delay) {}
    void Init(std::function<void()> onInitComplete) override {
        engine.GetScheduler().Call(delay, [this, onInitComplete] {
            initialized = true;
            onInitComplete();
        });
    }

private:
    double delay;
};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataFolder::SetOverride(data.Path());
        RemoteConfig::GraceScore = 250;
    }
    void TearDown() override {
        engine.reset();
        DataFolder::ClearOverride();
    }

    void Boot(const std::function<void(Engine&)>& prepare = {}) {
        engine = std::make_unique<Engine>();
        engine->SetWaitForWorkers(true);
        Reachability::Of(*engine).SetSource([] { return NetworkReachability::ReachableViaLocalAreaNetwork; });
        if (prepare) prepare(*engine);
        RegisterGameContent(*engine, false);
        engine->onSceneLoaded.push_back([this](Scene& scene) { loads.emplace_back(scene.BuildIndex(), engine->Clock().gameTime); });
        engine->LoadScene(static_cast<int>(GameScene::Loading));
        engine->Step(kFrame);
    }
    // Game time at which the game scene was entered, or -1.
    double RunUntilGame(double limit) {
        while (engine->Clock().gameTime < limit) {
            engine->Step(kFrame);
            if (SceneMaster::CompareScene(GameScene::Game)) return engine->Clock().gameTime;
        }
        return -1;
    }
    int GameLoads() const {
        return static_cast<int>(std::count_if(loads.begin(), loads.end(), [](const auto& load) { return load.first == 1; }));
    }

    TempFolder data;
    LogCapture log;
    std::unique_ptr<Engine> engine;
    std::vector<std::pair<int, double>> loads;
};

TEST(LoadingCanvasTest, FrameRateFollowsTheDisplayBetweenSixtyAndNinety) {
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
    EXPECT_EQ(GameLoads(), 1) << "the time-out does not enter the game again";
}

TEST_F(StartupTest, ASocialSdkLaterThanTheTimeOutOnlyLogsAndMarksItself) {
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
    const double entered = RunUntilGame(start + 10);
    EXPECT_NEAR(entered - start, 1.0, 0.1);
}

}  // namespace
