/*
 * Checks the balance figures from small to large. The first tests do arithmetic on stage records
 * built by hand, then a recorder watches a real engine play stage one, and last the whole report
 * is written to disk and read back. The hand-built records all start from one helper, and a test
 * then changes the single field it is about. The engine and report tests work on process-wide
 * saved data, so they set up that data before the run starts.
 */
#include "app/BalanceReport.h"

#include "app/GameContent.h"
#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/render/ImageFile.h"
#include "platform/render/ui/Font.h"
#include "platform/storage/DataFolder.h"

#include "GameSceneFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// A stage with slots at the given lane positions and kills, all made with three or more slots on.
StageRecord Stage(int stage, std::vector<std::pair<double, int>> slots, int trapLevel = 99, const char* kind = "HammerTrap") {
    // The default trap level of 99 is above the number of slots in these tests, so every slot
    // counts as bought unless a test passes a lower one.
    StageRecord record;
    record.stage = stage;
    record.level = stage;
    record.trapLevel = trapLevel;
    // Each count fills both the total and the three-slots-on figure. A test that needs the two to
    // differ raises kills afterwards.
    for (const auto& [lane, kills] : slots) record.slots.push_back({kind, lane, kills, kills});
    return record;
}

TEST(BalanceStageTest, SharesCountKillsMadeWithThreeSlotsOn) {
    StageRecord stage = Stage(1, {{0.2, 60}, {0.5, 25}, {0.9, 10}});
    // Hazard kills belong to the whole that shares are taken from: 60 + 25 + 10 + 5 = 100, so the
    // first slot's share is 60 / 100.
    stage.hazardKills = stage.hazardKillsWithThreeOn = 5;
    stage.slots[0].kills += 40;  // made while fewer slots were on: not in the shares
    EXPECT_EQ(stage.Kills(), 140);
    EXPECT_EQ(stage.KillsWithThreeOn(), 100);
    EXPECT_DOUBLE_EQ(stage.Share(0), 0.6);
    EXPECT_DOUBLE_EQ(stage.TopShare(), 0.6);
    // Only the slot at 0.9 lies in the last third of the lane, which gives 10 / 100.
    EXPECT_DOUBLE_EQ(stage.LastThirdShare(), 0.1);
    EXPECT_DOUBLE_EQ(stage.Share(7), 0) << "a slot the level does not have";
    EXPECT_DOUBLE_EQ(Stage(2, {{0.9, 0}}).LastThirdShare(), 0) << "no kills, no shares";
}

TEST(BalanceStageTest, NewKindsAreThoseOfBoughtSlotsNoEarlierStageHad) {
    std::vector<StageRecord> stages;
    stages.push_back(Stage(1, {{0.2, 1}, {0.5, 1}}, 2, "HammerTrap"));
    stages.back().slots[1].kind = "DrillTrap";
    // With trap level 1 only the first slot is bought, and its kind was already in stage 1, so
    // this stage brings nothing new.
    stages.push_back(Stage(2, {{0.2, 1}, {0.5, 1}}, 1, "HammerTrap"));
    stages.back().slots[1].kind = "SawTrap";  // never bought in stage 2
    // All three slots hold the same kind, yet the result must list it once.
    stages.push_back(Stage(3, {{0.2, 1}, {0.5, 1}, {0.7, 1}}, 3, "SawTrap"));
    const auto fresh = NewKindsByStage(stages);
    ASSERT_EQ(fresh.size(), 3u);
    EXPECT_EQ(fresh[0], (std::vector<std::string>{"HammerTrap", "DrillTrap"}));
    EXPECT_TRUE(fresh[1].empty());
    EXPECT_EQ(fresh[2], (std::vector<std::string>{"SawTrap"}));
}

TEST(BalanceStageTest, EveryCsvRowHasTheHeadersColumns) {
    std::vector<StageRecord> stages = {Stage(1, {{0.3, 4}}), Stage(2, {{0.1, 2}, {0.4, 8}, {0.8, 1}})};
    stages[0].secondTrapAt = 42.5;
    stages[0].purchases = {{1, Purchase::Enemies}, {2, Purchase::Trap}, {3, Purchase::Enemies}};
    std::istringstream csv(BalanceCsv(stages));
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(csv, line);) {
        std::vector<std::string> cells;
        std::stringstream cellsIn(line);
        for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
        // getline yields no cell after a final comma, so "a,b," would split into two cells. The
        // empty third one is added here to keep the column counts equal.
        if (!line.empty() && line.back() == ',') cells.emplace_back();
        rows.push_back(cells);
    }
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows) EXPECT_EQ(row.size(), rows[0].size());
    // Row 0 is the header, so stage rows start at 1. An unknown column gives a text naming it,
    // which makes the comparison fail readably.
    auto cell = [&](std::size_t row, const std::string& column) {
        const auto at = std::find(rows[0].begin(), rows[0].end(), column);
        return at == rows[0].end() ? std::string("no column ") + column : rows[row][static_cast<std::size_t>(at - rows[0].begin())];
    };
    EXPECT_EQ(cell(1, "enemy_buys"), "2");
    EXPECT_EQ(cell(1, "trap_buys"), "1");
    EXPECT_EQ(cell(1, "second_trap_s"), "42.5");
    EXPECT_EQ(cell(2, "second_trap_s"), "");
    // 8 of the stage's 2 + 8 + 1 = 11 kills, rounded to three places.
    EXPECT_EQ(cell(2, "slot2_share"), "0.727");
    EXPECT_EQ(cell(2, "slot3_lane"), "0.80");
    EXPECT_EQ(cell(2, "slot4_kind"), "");
}

class BalanceRecorderTest : public GameSceneFixture {};

// Kills are credited only to slots that are on, purchases match what the record shows, and the
// stage closes as completed when the next one loads.
TEST_F(BalanceRecorderTest, RecordsStageOneAsThePlayerPlaysIt) {
    engine = std::make_unique<Engine>(EngineSettings{{}, 11});
    // Purchases only: a rewarded upgrade would raise a level no purchase accounts for.
    InstallAdsThatNeverFill(*engine);
    // The scene loads the saved record, so a default one is stored first to begin at stage 1.
    ASSERT_TRUE(DataManager::Save(GameData{}));
    RegisterGameContent(*engine, true);
    BalanceRecorder recorder(*engine);
    engine->LoadScene(static_cast<int>(GameScene::Game));
    // The record is this run's only once the scene has loaded it: before, it is whatever the
    // process last held.
    do {
        engine->Step(1.0f / 30);
        recorder.AfterFrame();
    } while (Data().Stage == 1 && engine->Clock().gameTime < 1200);
    // The loop also ends after 1200 seconds of game time, so a run that never clears the stage
    // fails here instead of hanging.
    ASSERT_EQ(Data().Stage, 2);
    recorder.Finish();
    ASSERT_EQ(recorder.Stages().size(), 2u);
    const StageRecord& one = recorder.Stages()[0];
    EXPECT_TRUE(one.completed);
    EXPECT_FALSE(recorder.Stages()[1].completed);
    EXPECT_EQ(one.stage, 1);
    EXPECT_GT(one.seconds, 60);
    EXPECT_EQ(one.Count(Purchase::Enemies), one.enemyLevel);
    // The trap level starts at 1 with no purchase behind it, unlike the enemy level, hence the
    // minus one.
    EXPECT_EQ(one.Count(Purchase::Trap), one.trapLevel - 1);
    EXPECT_EQ(one.secondTrapAt.has_value(), one.trapLevel >= 2);
    EXPECT_GE(one.moneyEarned, 500);
    ASSERT_EQ(one.slots.size(), 4u);
    EXPECT_GT(one.Kills(), 100);
    for (std::size_t i = 0; i < one.slots.size(); ++i) {
        // Slot i is on when i is below the trap level: at level 2, slots 0 and 1 may have kills
        // and slots 2 and 3 must have none.
        if (static_cast<int>(i) >= one.trapLevel) {
            EXPECT_EQ(one.slots[i].kills, 0) << "slot " << i + 1 << " was never on";
        }
    }
    EXPECT_GT(one.slots[0].laneFraction, 0);
    EXPECT_LT(one.slots[0].laneFraction, 1);
}

TEST(BalanceReportTest, WritesTheReportAndLeavesThePlayersSaveAlone) {
    std::string error;
    if (!Font::LoadUiFont({}, error)) GTEST_SKIP() << error;
    TempFolder player, out;
    // The player's folder is an empty temporary one, so a save written there by the run would show
    // up as a new data folder.
    DataFolder::SetOverride(player.Path());
    CommandLine c;
    c.balanceReport = out.Path() / "report";
    c.balanceHours = 0.02;
    c.seed = 3;
    EXPECT_EQ(RunBalanceReport(c), 0);
    EXPECT_FALSE(std::filesystem::exists(player.Path() / "data")) << "the run touched the player's folder";
    DataFolder::ClearOverride();

    std::ifstream csv(c.balanceReport / "report.csv");
    std::string header, first;
    std::getline(csv, header);
    std::getline(csv, first);
    EXPECT_TRUE(header.starts_with("stage,level,"));
    EXPECT_TRUE(first.starts_with("1,1,0,")) << first;
    const auto picture = ReadPngFile(c.balanceReport / "report.png", error);
    ASSERT_TRUE(picture) << error;
    EXPECT_GT(picture->width, 1000);
    EXPECT_GT(picture->height, 200);
}

}  // namespace
