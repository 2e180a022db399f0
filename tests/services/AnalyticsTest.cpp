#include "platform/sdk/AnalyticsSink.h"
#include "services/Analytics.h"

#include <gtest/gtest.h>

namespace {

using Kind = AnalyticsSink::Event::Kind;

std::vector<std::pair<Kind, std::string>> Sent() {
    std::vector<std::pair<Kind, std::string>> sent;
    for (const auto& event : AnalyticsSink::History()) sent.emplace_back(event.kind, event.name);
    return sent;
}

TEST(AnalyticsTest, StageEventsPadTheStageToFourDigitsAndNeverTruncate) {
    AnalyticsSink::ClearHistory();
    Analytics::LogLevelComplete(12);
    Analytics::LogLevelStart(13);
    Analytics::LogLevelStart(12345);
    const std::vector<std::pair<Kind, std::string>> expected = {
        {Kind::ProgressionComplete, "Level_0012"}, {Kind::Named, "Level_Complete_0012"},
        {Kind::ProgressionStart, "Level_0013"},    {Kind::Named, "Level_Start_0013"},
        {Kind::ProgressionStart, "Level_12345"},   {Kind::Named, "Level_Start_12345"},
    };
    EXPECT_EQ(Sent(), expected);
}

TEST(AnalyticsTest, UpgradeAndAdEventsCarryTheirNames) {
    AnalyticsSink::ClearHistory();
    Analytics::LogUpgradePurchase(1, 5);
    Analytics::LogUpgradePurchase(3, 2);
    Analytics::LogAdEvent("Rw_watched_trap");
    ASSERT_EQ(AnalyticsSink::History().size(), 3u);
    EXPECT_EQ(AnalyticsSink::History()[0].name, "Upgrade_Damage");
    EXPECT_DOUBLE_EQ(AnalyticsSink::History()[0].value, 5.0);
    EXPECT_EQ(AnalyticsSink::History()[1].name, "Upgrade_Luck");
    EXPECT_EQ(AnalyticsSink::History()[2].kind, Kind::Named);
    EXPECT_EQ(AnalyticsSink::History()[2].name, "Rw_watched_trap");
}

TEST(AnalyticsTest, HistoryKeepsOnlyTheMostRecentEvents) {
    AnalyticsSink::ClearHistory();
    for (std::size_t i = 0; i < AnalyticsSink::kHistory + 10; ++i) Analytics::LogAdEvent("Event_" + std::to_string(i));
    ASSERT_EQ(AnalyticsSink::History().size(), AnalyticsSink::kHistory);
    EXPECT_EQ(AnalyticsSink::History().front().name, "Event_10");
}

}  // namespace
