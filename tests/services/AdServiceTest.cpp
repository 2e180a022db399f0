/*
 * Drives AdService through a scripted ad network and checks what it asks of that network, when it
 * shows ads as the game clock advances, and what reaches the save, the analytics history and the
 * attribution stream. A test initializes the service, sets the network's readiness flags, then
 * plays the network's part by reporting notifications in the order an ad would cause them.
 * Showing, displaying, rewarding and closing are separate moments, so the state between two of
 * them can be checked. The folder override and the analytics history are static and outlive an
 * engine, so the fixture handles them apart from it.
 */
#include "services/AdService.h"

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/RemoteConfig.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/AnalyticsSink.h"
#include "platform/sdk/AnalyticsStreams.h"
#include "platform/sdk/Attribution.h"
#include "platform/storage/FileStore.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/KeyValueStore.h"
#include "services/ScriptedAdNetwork.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Ten frames make one game second at time scale 1, so sixty frames take 6 seconds.
constexpr float kFrame = 0.1f;

// The service on a bare engine, in front of a network the test scripts, with the save and the
// settings in a temporary folder.
class AdServiceTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::unique_ptr<Engine> engine;
    // Neither pointer owns anything. Restart sets both again after replacing the engine, so a copy
    // taken before it must not be used afterwards.
    ScriptedAdNetwork* network = nullptr;
    AdService* ads = nullptr;

    // The override comes first, so that what the new engine and service read or write lands in the
    // temporary folder.
    void SetUp() override {
        DataFolder::SetOverride(folder.Path());
        AnalyticsSink::ClearHistory();
        Restart();
    }
    // The engine goes while the override still stands, so anything written during its shutdown
    // stays in the temporary folder.
    void TearDown() override {
        engine.reset();
        DataFolder::ClearOverride();
    }
    // A new process: a new engine, service and network over the same data folder.
    void Restart() {
        // Assigning the new engine alone would build it while the old one was still alive. The
        // reset makes sure that two never exist together.
        engine.reset();
        engine = std::make_unique<Engine>();
        // Added before the service is first asked for, so the scripted network is already in place
        // by then.
        network = &engine->AddService<ScriptedAdNetwork>();
        ads = &AdService::Instance();
    }
    void Start() {
        ads->Initialize({});
        network->ReportReady();
    }
    // The small tolerance stops rounding in the summed frame times from costing an extra frame.
    // Game time must be running: with the time scale at 0 this loop would not end.
    void RunUntil(double gameTime) {
        while (engine->Clock().gameTime < gameTime - 1e-9) engine->Step(kFrame);
    }
    // Counts since the last ClearHistory; Restart does not clear the history.
    int Logged(const std::string& name) const {
        const auto& events = AnalyticsSink::History();
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const auto& event) { return event.name == name; }));
    }
    GameData& Data() const { return GameManager::GameData(); }
    // The attribution records written so far, as JSON objects.
    std::vector<nlohmann::json> AttributionRecords() const {
        // The stream is written in the background, so the file is read only once the writer is
        // idle. A file that does not exist yet reads as empty text and gives no records.
        AnalyticsStreams::Of(*engine).Attribution().WaitIdle();
        std::vector<nlohmann::json> records;
        std::istringstream text(FileStore::ReadWholeFile(folder.Path() / "analytics/attribution.jsonl").value_or(""));
        for (std::string line; std::getline(text, line);) records.push_back(nlohmann::json::parse(line));
        return records;
    }
};

TEST_F(AdServiceTest, InitializeStartsTheNetworkOnceAndReportsWhenItIsReady) {
    LogCapture log;
    int first = 0;
    int second = 0;
    ads->Initialize([&] { ++first; });
    EXPECT_TRUE(ads->Initialized()) << "from the moment it is entered, not when the network is ready";
    // This second call falls between entering Initialize and the network being ready, the stretch
    // in which a check on readiness alone would start the network twice.
    ads->Initialize([&] { ++second; });
    EXPECT_EQ(network->initializeCalls, 1);
    EXPECT_EQ(network->testDevices.size(), 1u);
    EXPECT_EQ(network->sdkKey, ads->adConfig->sdkKey);
    EXPECT_EQ(network->adUnits, (std::vector<std::string>{ads->BannerID(), ads->InterstitialID(), ads->RewardedID()}));
    EXPECT_FALSE(ads->BannerID().empty());
    EXPECT_EQ(first, 0);
    EXPECT_FALSE(Attribution::Of(*engine).Started());

    network->ReportReady();
    EXPECT_TRUE(Attribution::Of(*engine).Started()) << "attribution starts with the ad network";
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0) << "the second call kept nothing, not even its callback";
    EXPECT_TRUE(log.Contains("MAX SDK has been initialized"));
    // No frame is stepped in this test, so these loads come from the ready notification and not
    // from the periodic check.
    EXPECT_GE(network->interstitialLoads, 1);
    EXPECT_GE(network->rewardedLoads, 1);
    EXPECT_EQ(network->bannerCalls, (std::vector<std::string>{"create", "colour", "load"}));
    network->Report(network->notifications.bannerLoaded, "BANNER");
    EXPECT_EQ(network->bannerCalls.back(), "show") << "shown as soon as it has loaded";
}

TEST_F(AdServiceTest, SkipAdTokensAreSpentInsteadOfAds) {
    Start();
    Data().SkipAds = 2;
    EXPECT_TRUE(ads->IsRewardedVideoAvailable()) << "a token is as good as a loaded video";
    int rewards = 0;
    // Adding the flag counts only callbacks that say true, so a total of 2 means both requests
    // were granted, each within its own call. Each takes one token: 2, 1, 0.
    for (int i = 0; i < 2; ++i) ads->ShowRewardedAd([&](bool ok) { rewards += ok; });
    EXPECT_EQ(rewards, 2);
    EXPECT_EQ(Data().SkipAds, 0);
    EXPECT_EQ(network->rewardedShows, 0);
    EXPECT_EQ(Logged("Rw_watched"), 0);
    EXPECT_EQ(ads->RewardedAdImpressions(), 0u);

    network->rewardedReady = true;
    ads->ShowRewardedAd([&](bool ok) { rewards += ok; });
    EXPECT_EQ(network->rewardedShows, 1) << "the third asks the network for a real ad";
    EXPECT_EQ(rewards, 2) << "its reward comes with the network's notification";
}

TEST_F(AdServiceTest, WithoutAVideoOrATokenTheRequestIsDroppedAndALoadAsked) {
    Start();
    // Start has already caused loads, so only the growth from here shows that the refused request
    // asked for another.
    const int loads = network->rewardedLoads;
    bool called = false;
    ads->ShowRewardedAd([&](bool) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(network->rewardedShows, 0);
    EXPECT_GT(network->rewardedLoads, loads);
    // A reward with no ad shown would reach any callback the service had kept.
    network->Report(network->notifications.rewardedReceivedReward);
    EXPECT_FALSE(called) << "a dropped request is not called back later";
}

// The notifications in the order the network delivers them, with the reward or without (closed early).
TEST_F(AdServiceTest, RewardedAdCallsBackOnItsRewardAndCountsItsClose) {
    for (const bool rewardEarned : {true, false}) {
        SCOPED_TRACE(rewardEarned);
        // A new service per pass starts with no listeners and an impression count of 0, which is
        // why both passes can expect exactly 1.
        Restart();
        Start();
        AnalyticsSink::ClearHistory();
        int finished = 0;
        ads->OnRewardedAdFinish.push_back([&] { ++finished; });
        network->rewardedReady = true;
        // Keeps every answer, not just a count. An ad closed early must leave this empty: the
        // callback is not called at all, rather than called with false.
        std::vector<bool> calls;
        ads->ShowRewardedAd([&](bool ok) { calls.push_back(ok); });
        ASSERT_EQ(network->rewardedShows, 1);
        network->Report(network->notifications.rewardedDisplayed);
        if (rewardEarned) {
            network->Report(network->notifications.rewardedReceivedReward);
            EXPECT_EQ(calls, std::vector<bool>{true}) << "granted while the ad is still up";
            EXPECT_EQ(finished, 0);
        }
        network->Report(network->notifications.rewardedHidden);
        EXPECT_EQ(calls, rewardEarned ? std::vector<bool>{true} : std::vector<bool>{});
        // The event follows the reward, while the impression and the finish listeners follow the
        // close. An early close therefore gives 0 events but still 1 impression.
        EXPECT_EQ(Logged("Rw_watched"), rewardEarned ? 1 : 0);
        EXPECT_EQ(ads->RewardedAdImpressions(), 1u);
        EXPECT_EQ(finished, 1);
    }
}

TEST_F(AdServiceTest, InterstitialsFollowTheGapAndWaitForALoadedAd) {
    Start();
    ads->SetInterval(150);
    network->interstitialReady = false;
    // One second past the gap of 150, so the ad is overdue and only the missing load holds it
    // back.
    RunUntil(151);
    EXPECT_EQ(network->interstitialShows, 0);
    EXPECT_FLOAT_EQ(ads->InterstitialShownTime(), 0) << "it only moves when an ad goes on screen";
    network->interstitialReady = true;
    engine->Step(kFrame);
    EXPECT_EQ(network->interstitialShows, 1) << "due, so shown on the first frame one is ready";
    // No displayed notification has been reported, so the time is taken when the show is
    // requested: one frame of 0.1 after 151.
    const float shownAt = ads->InterstitialShownTime();
    EXPECT_NEAR(shownAt, 151.1, 0.01);

    // The next gap is the remote configuration's.
    network->interstitialReady = true;
    // The first ad was never reported as displayed, so the game was not paused and the clock can
    // run on. The checks fall 1 second before the gap ends and half a second after.
    RunUntil(shownAt + RemoteConfig::IntInterval - 1);
    EXPECT_EQ(network->interstitialShows, 1);
    RunUntil(shownAt + RemoteConfig::IntInterval + 0.5);
    EXPECT_EQ(network->interstitialShows, 2);
}

TEST_F(AdServiceTest, AnInterstitialPausesTheGameAndItsCloseIsCounted) {
    Start();
    ads->SetInterval(5);
    int finished = 0;
    ads->OnInterstitialAdFinish.push_back([&] { ++finished; });
    network->interstitialReady = true;
    RunUntil(5.5);
    ASSERT_EQ(network->interstitialShows, 1);
    network->Report(network->notifications.interstitialDisplayed, "INTERSTITIAL");
    EXPECT_EQ(engine->Clock().timeScale, 0);
    EXPECT_EQ(Logged("Int_watched"), 1);
    const double pausedAt = engine->Clock().gameTime;
    // Runs a fixed number of frames, because RunUntil would wait forever on a stopped game clock.
    engine->Run(100, kFrame);
    EXPECT_EQ(engine->Clock().gameTime, pausedAt) << "the game clock stands still while it is up";

    engine->SetTimeScale(0.5f);  // whatever it was, closing sets it back to 1
    network->Report(network->notifications.interstitialHidden, "INTERSTITIAL");
    EXPECT_EQ(engine->Clock().timeScale, 1);
    EXPECT_EQ(ads->InterstitialAdImpressions(), 1u);
    EXPECT_EQ(finished, 1);
    // The close raises two counts: the impressions of this run, and the stored total.
    EXPECT_EQ(AdService::TotalInterstitialViews(), 1);

    // Only the stored count survives a restart.
    Restart();
    EXPECT_EQ(AdService::TotalInterstitialViews(), 1);
    EXPECT_EQ(ads->InterstitialAdImpressions(), 0u);
    EXPECT_EQ(ads->RewardedAdImpressions(), 0u);
}

TEST_F(AdServiceTest, EverySixtiethFrameAsksForWhatIsNotLoaded) {
    Start();
    struct Case {
        bool interstitialReady, rewardedReady;
        int interstitialLoads, rewardedLoads;  // per check: the query's own ask, then the explicit one
    };
    // Each query for an ad that is not loaded asks for a load itself, and the explicit request
    // makes it 2. The last case shows that the two formats are judged separately.
    for (const Case c : {Case{false, false, 2, 2}, Case{true, true, 0, 0}, Case{true, false, 0, 2}}) {
        network->interstitialReady = c.interstitialReady;
        network->rewardedReady = c.rewardedReady;
        while (engine->Clock().frameCount % 60 != 59) engine->Step(kFrame);
        // The loop stops one frame short of the check, so the differences below are what this
        // single check asked for.
        const int interstitialLoads = network->interstitialLoads;
        const int rewardedLoads = network->rewardedLoads;
        engine->Step(kFrame);
        EXPECT_EQ(network->interstitialLoads - interstitialLoads, c.interstitialLoads);
        EXPECT_EQ(network->rewardedLoads - rewardedLoads, c.rewardedLoads);
        engine->Step(kFrame);
        EXPECT_EQ(network->rewardedLoads - rewardedLoads, c.rewardedLoads) << "nothing between the checks";
    }
}

TEST_F(AdServiceTest, EveryPaidImpressionIsLoggedAndReported) {
    Start();
    LogCapture log;
    network->Report(network->notifications.bannerRevenuePaid, "BANNER", 0.0005);
    EXPECT_TRUE(log.Contains("Adrev: 0.0005 - TestNetwork - unit-BANNER - ")) << log.All();
    ASSERT_FALSE(AnalyticsSink::History().empty());
    // This refers into the history itself, so it is read in full before the next Report adds to
    // that history.
    const AnalyticsSink::Event& event = AnalyticsSink::History().back();
    EXPECT_EQ(event.name, "ad_impression");
    std::vector<std::string> names;
    for (const auto& parameter : event.parameters) names.push_back(parameter.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"}));
    ASSERT_EQ(event.parameters.size(), 6u);
    EXPECT_EQ(std::get<std::string>(event.parameters[0].value), "AppLovin");
    EXPECT_EQ(std::get<std::string>(event.parameters[1].value), "TestNetwork");
    EXPECT_EQ(std::get<std::string>(event.parameters[3].value), "BANNER");
    EXPECT_DOUBLE_EQ(std::get<double>(event.parameters[4].value), 0.0005);
    EXPECT_EQ(std::get<std::string>(event.parameters[5].value), "USD");
    for (auto* notification : {&network->notifications.interstitialRevenuePaid, &network->notifications.rewardedRevenuePaid}) {
        network->Report(*notification);
    }
    EXPECT_EQ(Logged("ad_impression"), 3) << "one handler for all three formats";

    std::vector<nlohmann::json> revenue;
    // The stream also holds other records, such as the start of attribution, so the revenue ones
    // are picked out by name.
    for (const nlohmann::json& record : AttributionRecords()) {
        if (record["name"] == "ad_revenue") revenue.push_back(record["parameters"]);
    }
    ASSERT_EQ(revenue.size(), 3u);
    EXPECT_EQ(revenue[0]["source"], "applovin_max_sdk");
    EXPECT_DOUBLE_EQ(revenue[0]["revenue"].get<double>(), 0.0005);
    EXPECT_EQ(revenue[0]["network"], "TestNetwork");
    EXPECT_EQ(revenue[0]["ad_unit"], "unit-BANNER");
}

TEST_F(AdServiceTest, EveryClosedAdIsCountedTowardsTheAttributionMilestones) {
    Start();
    LogCapture log;
    // Nothing was shown before these closes: the hidden notification alone counts. Each close logs
    // both running totals, first 0 and 1, then 1 and 1.
    network->Report(network->notifications.interstitialHidden, "INTERSTITIAL");
    network->Report(network->notifications.rewardedHidden);
    EXPECT_TRUE(log.Contains("[Adjust] [Impression Record] Rewarded: 0 | Interstitial: 1")) << log.All();
    EXPECT_TRUE(log.Contains("[Adjust] [Impression Record] Rewarded: 1 | Interstitial: 1")) << log.All();
}

TEST_F(AdServiceTest, ConsentGeographyComesFromTheNetwork) {
    Start();
    // Changed after Start and again between the two questions, so the answer has to be read from
    // the network each time and not remembered.
    network->geography = ConsentFlowGeography::Gdpr;
    EXPECT_TRUE(ads->IsGDPR());
    network->geography = ConsentFlowGeography::Other;
    EXPECT_FALSE(ads->IsGDPR());
    ads->LoadAndShowCmpFlow();
    EXPECT_EQ(network->consentShows, 1);
}

}  // namespace
