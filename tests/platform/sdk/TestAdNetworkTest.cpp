/*
 * Steps a simulated ad network through initialising, loading, showing and closing ads, in frames
 * of 1/60 s on a bare engine. The fixture's callbacks turn notifications into strings in `events`,
 * so a test can compare both their content and their order. An ad test typically calls
 * StartNetwork, requests a load, lets Run carry the clock past the load time, shows the ad and
 * presses its button with Tap, which goes through the input queue and the UI. The settings test at
 * the end needs no engine and reads JSON directly.
 */
#include "platform/sdk/TestAdNetwork.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60;

// A network with quick, sure loads on a bare engine with the UI that draws and presses its pages.
class TestAdNetworkTest : public ::testing::Test {
protected:
    Engine engine;
    TestAdNetwork* network = nullptr;
    std::vector<std::string> events;  // "<notification> <format> <revenue>" in arrival order

    void SetUp() override { Make({}); }

    // Whatever the caller passes, the load time becomes 1 s and the fill rate 1. A load then takes
    // between 0.5 and 1.5 s and does not come back empty, which is why tests can wait 2 s and
    // count on an ad.
    void Make(TestAdNetworkSettings settings) {
        settings.loadSeconds = 1;
        settings.fillRate = 1;
        network = &engine.AddService<TestAdNetwork>(engine, settings);
        AdMediation::Notifications& n = network->notifications;
        // The returned handler outlives this call, so it keeps its own copy of `name`.
        // std::to_string prints six decimals, so a revenue of 0.008 appears in the expected
        // strings as 0.008000.
        auto record = [this](std::string name) {
            return [this, name](const AdInfo& info) { events.push_back(name + " " + info.adFormat + " " + std::to_string(info.revenue)); };
        };
        n.sdkInitialized.push_back([this] { events.push_back("ready"); });
        n.interstitialDisplayed.push_back(record("displayed"));
        n.interstitialHidden.push_back(record("hidden"));
        n.interstitialRevenuePaid.push_back(record("revenue"));
        n.rewardedDisplayed.push_back(record("displayed"));
        n.rewardedReceivedReward.push_back(record("reward"));
        n.rewardedHidden.push_back(record("hidden"));
        n.rewardedRevenuePaid.push_back(record("revenue"));
        n.bannerLoaded.push_back(record("loaded"));
        n.bannerRevenuePaid.push_back(record("revenue"));
        GameObject& ui = engine.CreateObject("UiSystem");
        ui.AddComponent<UiSystem>();
        engine.DontDestroyOnLoad(ui);
    }

    void Run(double seconds) {
        // Goes by real time, which still advances at a time scale of 0, so an ad can be waited for
        // while the game is paused. The 1e-9 margin keeps rounding in the summed frame times from
        // costing an extra frame.
        const double end = engine.Clock().realTime + seconds;
        while (engine.Clock().realTime < end - 1e-9) engine.Step(kFrame);
    }
    void StartNetwork() {
        network->InitializeSdk({"banner", "inter", "rewarded"});
        Run(network->Settings().initializeSeconds + kFrame);
        ASSERT_TRUE(network->SdkInitialized());
        // Drops the "ready" entry, so the tests compare ad notifications only.
        events.clear();
    }
    // A finger on the middle of `object`, as the UI places it.
    void Tap(const GameObject* object) {
        // PageButton gives nullptr when no page is open; this check turns that into a test failure
        // before the pointer is used.
        ASSERT_NE(object, nullptr);
        // WorldRect answers in units of the 1080 x 1920 canvas, while the input queue takes
        // pointer units, hence the division by the scale.
        const Vec2 point = object->GetComponent<RectTransform>()->WorldRect({1080, 1920}).Centre() * (1 / UiSystem::kCanvasPerPointerUnit);
        engine.GetInput().QueuePointerDown(point);
        // Press and release get a frame each, so the UI handles the button going down before it
        // comes up.
        engine.Step(kFrame);
        engine.GetInput().QueuePointerUp(point);
        engine.Step(kFrame);
    }
    const GameObject* PageButton() const { return network->OpenPage() ? network->OpenPage()->Find("CloseButton") : nullptr; }
};

TEST_F(TestAdNetworkTest, LoadsTakeTimeAndComeBackByTheFillRate) {
    struct Case {
        double fillRate;
        bool ready;
    };
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.fillRate);
        TestAdNetworkSettings settings;
        settings.fillRate = c.fillRate;
        // Make would force the fill rate to 1, so this network is built directly and keeps the
        // default load time. Both rates give a certain outcome: 1 fills each request, 0 fills
        // none.
        TestAdNetwork quick(engine, settings);
        quick.LoadInterstitial("inter");  // before the network is ready: goes nowhere
        quick.InitializeSdk({"inter"});
        engine.Run(60, kFrame);
        EXPECT_FALSE(quick.IsInterstitialReady("inter"));
        quick.LoadInterstitial("inter");
        quick.LoadRewardedAd("rewarded");
        // 30 frames are 0.5 s, short of the 1 s minimum. The 160 frames further down bring the
        // total to about 3.2 s, past the 3 s maximum.
        engine.Run(30, kFrame);  // a load takes at least half the 2 s load time
        EXPECT_FALSE(quick.IsInterstitialReady("inter"));
        engine.Run(160, kFrame);  // and at most one and a half times it
        EXPECT_EQ(quick.IsInterstitialReady("inter"), c.ready);
        EXPECT_EQ(quick.IsRewardedAdReady("rewarded"), c.ready);
        EXPECT_FALSE(quick.IsRewardedAdReady("inter")) << "an interstitial unit holds no rewarded ad";
        engine.Run(600, kFrame);
        EXPECT_EQ(quick.IsInterstitialReady("inter"), c.ready) << "a loaded ad stays ready until shown";
    }
}

TEST_F(TestAdNetworkTest, InterstitialCoversTheScreenAndClosesOnlyAfterItsDelay) {
    StartNetwork();
    network->LoadInterstitial("inter");
    Run(2);
    ASSERT_TRUE(network->IsInterstitialReady("inter"));
    network->ShowInterstitial("inter");
    EXPECT_EQ(events, (std::vector<std::string>{"displayed INTERSTITIAL 0.008000", "revenue INTERSTITIAL 0.008000"}));
    ASSERT_NE(network->OpenPage(), nullptr);
    EXPECT_FALSE(network->IsInterstitialReady("inter"));
    // The page sits over the whole screen, so a tap anywhere is the ad's.
    UiSystem* ui = UiSystem::Find(engine);
    EXPECT_TRUE(ui->IsOverUI({270, 480}));
    EXPECT_TRUE(ui->IsOverUI({5, 5}));

    engine.SetTimeScale(0);  // the game pauses under it; the ad keeps its own time
    Run(network->Settings().interstitialCloseDelay - 0.5);
    // The close button exists from the start but is inactive, so PageButton finds it and only its
    // active state tells whether the delay is over. The two runs stop half a second before and
    // half a second after that moment.
    EXPECT_FALSE(PageButton()->ActiveInHierarchy());
    Run(1);
    ASSERT_TRUE(PageButton()->ActiveInHierarchy());
    Tap(PageButton());
    EXPECT_EQ(network->OpenPage(), nullptr);
    EXPECT_EQ(events.back(), "hidden INTERSTITIAL 0.008000");
    EXPECT_EQ(events.size(), 3u);
    // OpenPage is null as soon as the tap is handled; the UI gets one more frame before the hit
    // test is asked again.
    engine.Step(kFrame);
    EXPECT_FALSE(ui->IsOverUI({270, 480})) << "the page is gone";
}

TEST_F(TestAdNetworkTest, RewardedAdGrantsItsRewardAfterTheCountDownUnlessClosedEarly) {
    struct Case {
        double closeAfter;
        bool rewarded;
    };
    // The early close comes second on purpose of coverage: the first pass has granted a reward, so
    // the second also proves that RewardGranted starts again at false for a new ad.
    for (const Case c : {Case{16, true}, Case{6, false}}) {
        SCOPED_TRACE(c.closeAfter);
        StartNetwork();
        network->LoadRewardedAd("rewarded");
        Run(2);
        network->ShowRewardedAd("rewarded");
        // Points into the open page, so it may be read only until the tap below closes that page.
        const UiLabel* countdown = network->OpenPage()->Find("Countdown")->GetComponent<UiLabel>();
        Run(5.5);
        // The text says the reward comes in 10 seconds. The remaining run is 10.5 s in the first
        // case, past the end of the countdown, and 0.5 s in the second, well before it.
        EXPECT_EQ(countdown->text, "10 秒后获得奖励");
        EXPECT_FALSE(network->RewardGranted());
        Run(c.closeAfter - 5.5);
        EXPECT_EQ(network->RewardGranted(), c.rewarded);
        Tap(PageButton());
        std::vector<std::string> expected = {"displayed REWARDED 0.015000", "revenue REWARDED 0.015000"};
        if (c.rewarded) expected.push_back("reward REWARDED 0.015000");
        // The reward has to be reported before the page is reported hidden; closing early leaves
        // out the reward but not the revenue.
        expected.push_back("hidden REWARDED 0.015000");
        EXPECT_EQ(events, expected);
        EXPECT_EQ(network->OpenPage(), nullptr);
        events.clear();
    }
}

TEST_F(TestAdNetworkTest, ShowingWithoutALoadedAdOrOverAnOpenPageDoesNothing) {
    StartNetwork();
    network->ShowRewardedAd("rewarded");
    EXPECT_EQ(network->OpenPage(), nullptr);
    network->LoadRewardedAd("rewarded");
    network->LoadInterstitial("inter");
    Run(2);
    network->ShowRewardedAd("rewarded");
    network->ShowInterstitial("inter");
    EXPECT_EQ(network->OpenPage()->Name(), "Rewarded");
    EXPECT_FALSE(network->IsInterstitialReady("inter")) << "not while the screen is taken";
    // These are the displayed and revenue entries of the rewarded ad; the two refused calls added
    // nothing.
    EXPECT_EQ(events.size(), 2u);
    Run(16);
    Tap(PageButton());
    EXPECT_TRUE(network->IsInterstitialReady("inter")) << "the refused interstitial stays loaded";
}

TEST_F(TestAdNetworkTest, BannerStripsAlongTheBottomAndEveryRefreshIsAnImpression) {
    StartNetwork();
    network->CreateBanner("banner", BannerPosition::BottomCenter);
    network->SetBannerBackgroundColor("banner", Color{0, 0, 0, 0});
    network->LoadBanner("banner");
    Run(2);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded BANNER 0.000500"})) << "no impression before it is shown";
    EXPECT_FALSE(network->BannerShown());
    network->ShowBanner("banner");
    ASSERT_TRUE(network->BannerShown());
    const GameObject* strip = engine.FindObject("Banner");
    ASSERT_NE(strip, nullptr);
    const UiRect rect = strip->GetComponent<RectTransform>()->WorldRect({1080, 1920});
    // Canvas y grows downwards, so a strip on the bottom edge ends at y = 1920.
    EXPECT_FLOAT_EQ(rect.y + rect.height, 1920);
    EXPECT_FLOAT_EQ(rect.height, AdMediation::kBannerCanvasHeight);
    EXPECT_FLOAT_EQ(rect.width, 1080);
    EXPECT_EQ(strip->Find("Creative/Title")->GetComponent<UiLabel>()->text, "测试广告");

    // Showing the banner pays nothing by itself; the one revenue entry comes with the refresh. The
    // two extra seconds leave room for a load, which takes at most 1.5 s with the fixture's
    // settings.
    Run(network->Settings().bannerRefreshSeconds + 2);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded BANNER 0.000500", "loaded BANNER 0.000500", "revenue BANNER 0.000500"}));
}

TEST_F(TestAdNetworkTest, ConsentDialogAnswersThroughItsButtonsAndTheGeographyIsASetting) {
    // StartNetwork is not called here: the consent dialog has to work before the SDK is
    // initialised. Either button must call back exactly once and close the page.
    for (const char* button : {"AgreeButton", "DeclineButton"}) {
        SCOPED_TRACE(button);
        int completed = 0;
        network->ShowConsentFlowForExistingUser([&] { ++completed; });
        ASSERT_NE(network->OpenPage(), nullptr);
        engine.Step(kFrame);
        EXPECT_EQ(completed, 0);
        Tap(network->OpenPage()->Find(std::string("Dialog/") + button));
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(network->OpenPage(), nullptr);
    }
    EXPECT_EQ(network->Configuration().consentFlowGeography, ConsentFlowGeography::Other);
    TestAdNetworkSettings gdpr;
    gdpr.consentGeography = ConsentFlowGeography::Gdpr;
    EXPECT_EQ(TestAdNetwork(engine, gdpr).Configuration().consentFlowGeography, ConsentFlowGeography::Gdpr);
}

TEST(TestAdNetworkSettingsTest, ReadsItsFieldsAndNamesTheFaultyOne) {
    const auto read = [](const char* text) { return TestAdNetworkSettings::FromData(DataReader(nlohmann::json::parse(text), "AdConfig.json")); };
    const TestAdNetworkSettings settings =
        read(R"({"loadSeconds": 3, "fillRate": 0.25, "rewardedSeconds": 12, "consentGeography": "gdpr", "rewardedEcpm": 20})");
    EXPECT_DOUBLE_EQ(settings.loadSeconds, 3);
    EXPECT_DOUBLE_EQ(settings.fillRate, 0.25);
    EXPECT_DOUBLE_EQ(settings.rewardedSeconds, 12);
    EXPECT_DOUBLE_EQ(settings.rewardedEcpm, 20);
    // A field missing from the JSON keeps its default.
    EXPECT_DOUBLE_EQ(settings.interstitialCloseDelay, TestAdNetworkSettings{}.interstitialCloseDelay);
    EXPECT_EQ(settings.consentGeography, ConsentFlowGeography::Gdpr);

    struct Case {
        const char* json;
        const char* field;
    };
    // One fault to a row: out of range, wrong type, negative, zero where a positive time is
    // needed, absurdly large, an unknown word. The message must name the field, so that a bad
    // config file can be corrected from the error alone.
    const Case faults[] = {
        {R"({"fillRate": 1.5})", "fillRate"},
        {R"({"fillRate": "most"})", "fillRate"},
        {R"({"loadSeconds": -1})", "loadSeconds"},
        {R"({"bannerRefreshSeconds": 0})", "bannerRefreshSeconds"},
        {R"({"interstitialEcpm": 1e300})", "interstitialEcpm"},
        {R"({"consentGeography": "moon"})", "consentGeography"},
        {R"({"seed": -4})", "seed"},
    };
    for (const Case& c : faults) {
        SCOPED_TRACE(c.json);
        try {
            read(c.json);
            // Reached only when read did not throw. An exception other than DataError is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const DataError& error) {
            EXPECT_NE(std::string(error.what()).find(c.field), std::string::npos) << error.what();
        }
    }
}

}  // namespace
