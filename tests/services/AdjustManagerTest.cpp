/*
 * Checks AdjustManager by reading back the attribution file it writes: stage events, ad revenue
 * and the impression milestones. Stage events reported before Initialize are held and written
 * after the start record, so the order of the records matters as much as their content. What has
 * already been sent is remembered per engine: within one, a milestone goes out once, and a new
 * engine can send it again.
 */
#include "services/AdjustManager.h"

#include "platform/engine/Resources.h"
#include "platform/sdk/AnalyticsStreams.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileStore.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

class AdjustManagerTest : public ::testing::Test {
protected:
    void SetUp() override { DataFolder::SetOverride(data.Path()); }
    // The engine goes first, so late writes still land in the temporary folder.
    void TearDown() override {
        engine.reset();
        DataFolder::ClearOverride();
    }

    // The attribution stream as written: "name token" per record.
    std::vector<std::string> Stream() {
        AnalyticsStreams::Of(*engine).Attribution().WaitIdle();
        std::vector<std::string> records;
        std::istringstream text(FileStore::ReadWholeFile(data.Path() / "analytics/attribution.jsonl").value_or(""));
        for (std::string line; std::getline(text, line);) {
            const nlohmann::json record = nlohmann::json::parse(line);
            const nlohmann::json& parameters = record["parameters"];
            // Each kind of record names its token differently: events have "token", the start has
            // "app_token" and revenue has only "source". A start record thus becomes "start
            // app-a". A new kind of record needs one of these three fields to be read here.
            std::string token = parameters.contains("token")      ? parameters["token"].get<std::string>()
                                : parameters.contains("app_token") ? parameters["app_token"].get<std::string>()
                                                                   : parameters["source"].get<std::string>();
            records.push_back(record["name"].get<std::string>() + " " + token);
        }
        return records;
    }

    TempFolder data;
    // Members are built before SetUp runs, so the engine exists before the folder override. The
    // tests ask for the manager only in their bodies, after it.
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    LogCapture log;
};

// Reads the bundled settings and checks only that keys are present and how many there are, so
// replacing a key does not break it.
TEST_F(AdjustManagerTest, TheBundledKeySettingsHaveStageEventsAndFourMilestones) {
    AdjustManager& adjust = AdjustManager::Instance();
    ASSERT_NE(adjust.keySettings, nullptr) << log.All();
    EXPECT_FALSE(adjust.keySettings->AdjustKey().empty());
    EXPECT_GE(adjust.keySettings->LevelEvents().size(), 3u);
    for (const std::string* key : {&adjust.keySettings->AdImpression1Key(), &adjust.keySettings->AdImpression2Key(),
                                   &adjust.keySettings->AdImpression3Key(), &adjust.keySettings->AdImpression4Key()}) {
        EXPECT_FALSE(key->empty());
    }
}

TEST_F(AdjustManagerTest, StageEventsGoOutOnceStartedAndOnlyTheFirstEntryOfAStageCounts) {
    // The Android and iOS halves use different keys, so the output tells which was read: "app-a"
    // and "first3" are Android's. Stage 3 is listed twice on purpose, and stage 4 not at all.
    const nlohmann::json asset = nlohmann::json::parse(R"({
        "adjustKeyAndroid": "app-a", "adImpression1KeyAndroid": "i1", "adImpression2KeyAndroid": "i2",
        "adImpression3KeyAndroid": "i3", "adImpression4KeyAndroid": "i4",
        "levelEventsAndroid": [{"level": 3, "key": "first3"}, {"level": 3, "key": "second3"}, {"level": 5, "key": "five"}],
        "adjustKeyIos": "app-i", "adImpression1KeyIos": "", "adImpression2KeyIos": "", "adImpression3KeyIos": "",
        "adImpression4KeyIos": "", "levelEventsIos": [{"level": 3, "key": "ios3"}]})");
    AdjustManager& adjust = AdjustManager::Instance();
    // Swapped in before the first stage is reported, so no event is looked up in the bundled
    // settings.
    adjust.keySettings = std::make_shared<const AdjustKeySettings>(AdjustKeySettings::FromData(DataReader(asset, "test")));

    adjust.OnLevelComplete(3);  // before the start: held
    adjust.OnLevelComplete(4);
    EXPECT_TRUE(Stream().empty());
    adjust.Initialize();
    adjust.OnLevelComplete(5);
    adjust.TrackAdRevenue(0.02, "net", "unit", "place");
    // The held stage 3 follows the start record and comes before stage 5, which was reported
    // later. Stage 4 is logged but writes no record.
    EXPECT_EQ(Stream(), (std::vector<std::string>{"start app-a", "event first3", "event five", "ad_revenue applovin_max_sdk"}));
    EXPECT_TRUE(log.Contains("[Adjust] Level 4 complete"));
    EXPECT_TRUE(log.Contains("[Adjust] Will log level event for first3: 3"));
    EXPECT_FALSE(log.Contains("second3"));
    const auto willLog = std::count_if(log.lines.begin(), log.lines.end(),
                                       [](const std::string& line) { return line.find("Will log level event") != std::string::npos; });
    EXPECT_EQ(willLog, 2) << "stages 3 and 5; stage 4 has no entry";
}

TEST_F(AdjustManagerTest, MilestonesFireOnceEachAsTheImpressionsGrow) {
    struct Step {
        uint32_t rewarded, interstitials;
        std::vector<std::string> fired;
    };
    // The steps are running totals, not increments. At 3 and 7 nothing new is due, and at 9 and 20
    // all four have already fired.
    const std::vector<Step> growing = {
        {0, 4, {}}, {2, 5, {"imp4ca"}}, {2, 6, {"imp3ca"}}, {3, 7, {}}, {3, 8, {"imp2ca"}}, {4, 10, {"imp1ca"}}, {9, 20, {}},
    };
    // The settings are not replaced here, so the expected tokens are those of the bundled settings
    // and must change along with them.
    AdjustManager& adjust = AdjustManager::Instance();
    adjust.Initialize();
    // Skips the start record, so the first step is compared with milestones alone.
    std::size_t seen = Stream().size();
    for (const Step& step : growing) {
        adjust.CheckMilestones(step.rewarded, step.interstitials);
        const std::vector<std::string> stream = Stream();
        std::vector<std::string> fired;
        // Takes only the records this step added and drops the part up to the space: "event
        // imp4ca" becomes "imp4ca".
        for (std::size_t i = seen; i < stream.size(); ++i) fired.push_back(stream[i].substr(stream[i].find(' ') + 1));
        seen = stream.size();
        EXPECT_EQ(fired, step.fired) << "r " << step.rewarded << ", i " << step.interstitials;
    }
    EXPECT_TRUE(log.Contains("[Adjust] [Impression Record] Rewarded: 2 | Interstitial: 5"));

    // A fresh process: r reaching 2 with i already at 10 fires all four at once, in order.
    engine = std::make_unique<Engine>();
    // Asked for anew, since the earlier reference belongs to the replaced engine.
    AdjustManager& again = AdjustManager::Instance();
    again.Initialize();
    again.CheckMilestones(2, 10);
    const std::vector<std::string> stream = Stream();
    // Only the last four records count, because the new start record and anything written earlier
    // come before them.
    EXPECT_EQ(std::vector<std::string>(stream.end() - 4, stream.end()),
              (std::vector<std::string>{"event imp1ca", "event imp2ca", "event imp3ca", "event imp4ca"}));
    std::vector<std::string> order;
    for (const std::string& line : log.lines) {
        if (line.find("] Ad Impression") != std::string::npos) order.push_back(line.substr(line.size() - 1));
    }
    // The log spans both engines. The first fired 4, 3, 2, 1 as the counts grew and the second 1,
    // 2, 3, 4 at once, so only the last four lines are the second's.
    EXPECT_EQ(std::vector<std::string>(order.end() - 4, order.end()), (std::vector<std::string>{"1", "2", "3", "4"}));
}

}  // namespace
