/*
 * Drives the analytics calls and the sink beneath them, then reads back what the sink recorded.
 * Analytics builds event names and values, the sink appends each event to one shared history, and
 * that history holds at most kHistory entries with the oldest leaving first. The history outlives
 * a single test, so each test clears it before logging. The last two tests log straight to the
 * sink to check how a full history reuses its slots.
 */
#include "platform/sdk/AnalyticsSink.h"
#include "services/Analytics.h"

#include "support/HeapCounter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kind = AnalyticsSink::Event::Kind;

// Reduces the history to kind and name, oldest first, so one comparison checks order, count and
// content together. Values and parameters are left out.
std::vector<std::pair<Kind, std::string>> Sent() {
    std::vector<std::pair<Kind, std::string>> sent;
    for (const auto& event : AnalyticsSink::History()) sent.emplace_back(event.kind, event.name);
    return sent;
}

TEST(AnalyticsTest, StageEventsPadTheStageToFourDigitsAndNeverTruncate) {
    AnalyticsSink::ClearHistory();
    // Each stage call records two events, the progression event before the named one. Stage 12 is
    // padded to 0012, while 12345 already exceeds four digits and keeps all five.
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
    // The first argument picks the upgrade name, 1 for Damage and 3 for Luck, and the second
    // becomes the event's value.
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
    // Ten events too many push out Event_0 to Event_9, which leaves Event_10 at the front.
    for (std::size_t i = 0; i < AnalyticsSink::kHistory + 10; ++i) Analytics::LogAdEvent("Event_" + std::to_string(i));
    ASSERT_EQ(AnalyticsSink::History().size(), AnalyticsSink::kHistory);
    EXPECT_EQ(AnalyticsSink::History().front().name, "Event_10");
}

// History slots are reused once it is full: an event in a slot shows its own parameters only,
// never the longer list or the other kind of value of the event the slot held before.
TEST(AnalyticsTest, AnEventInAReusedHistorySlotShowsOnlyItsOwnParameters) {
    AnalyticsSink::ClearHistory();
    // A field holds text as a view, so this string has to outlive the log calls that use it.
    const std::string unit = "a-unit-name-longer-than-small-strings";
    const EventField wide[] = {{"unit", unit}, {"value", 0.5}, {"format", "BANNER"}, {"extra", "left over?"}};
    // Fills the whole history with four-parameter events, so each later event lands where a longer
    // list was.
    for (std::size_t i = 0; i < AnalyticsSink::kHistory; ++i) AnalyticsSink::LogEvent("wide", wide);
    struct Shape {
        std::string name;
        std::vector<EventField> fields;
    };
    // The shapes swap value kinds as well as lengths: unit was text and becomes a number, value
    // was a number and becomes text.
    const Shape shapes[] = {
        {"none", {}},
        {"one_number", {{"unit", 7.0}}},
        {"one_text", {{"value", "seven"}}},
        {"two", {{"format", "REWARDED"}, {"unit", unit}}},
    };
    for (std::size_t i = 0; i < AnalyticsSink::kHistory; ++i) {
        const Shape& shape = shapes[i % std::size(shapes)];
        AnalyticsSink::LogEvent(shape.name, shape.fields);
    }
    const auto& events = AnalyticsSink::History();
    ASSERT_EQ(events.size(), AnalyticsSink::kHistory);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Shape& shape = shapes[i % std::size(shapes)];
        SCOPED_TRACE(testing::Message() << "event " << i << " " << shape.name);
        EXPECT_EQ(events[i].name, shape.name);
        ASSERT_EQ(events[i].parameters.size(), shape.fields.size());
        for (std::size_t p = 0; p < shape.fields.size(); ++p) {
            EXPECT_EQ(events[i].parameters[p].name, shape.fields[p].name);
            // The field passed in holds a string view but the recorded event holds a string.
            // Asking for the wrong kind throws, which also fails the test.
            if (const auto* text = std::get_if<std::string_view>(&shape.fields[p].value)) {
                EXPECT_EQ(std::get<std::string>(events[i].parameters[p].value), *text);
            } else {
                EXPECT_EQ(std::get<double>(events[i].parameters[p].value), std::get<double>(shape.fields[p].value));
            }
        }
    }
}

TEST(AnalyticsTest, AFullHistoryKeepsTakingEventsWithoutAHeapBlock) {
    AnalyticsSink::ClearHistory();
    const std::string unit = "test-banner-android-01";
    const EventField fields[] = {{"ad_platform", "AppLovin"}, {"ad_unit_name", unit}, {"value", 0.0005}, {"currency", "USD"}};
    // Goes one past full, so a slot has already been reused before counting starts.
    for (std::size_t i = 0; i < AnalyticsSink::kHistory + 1; ++i) AnalyticsSink::LogEvent("ad_impression", fields);
    const long long before = HeapCounter::Allocations();
    for (int i = 0; i < 50; ++i) AnalyticsSink::LogEvent("ad_impression", fields);
    EXPECT_EQ(HeapCounter::Allocations() - before, 0);
    EXPECT_EQ(AnalyticsSink::History().back().name, "ad_impression");
}

}  // namespace
