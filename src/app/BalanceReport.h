#pragma once
#include "app/CommandLine.h"

#include <optional>
#include <string>
#include <vector>

class Engine;
class Font;
class LevelController;
struct Image;

enum class Purchase { Trap, Speed, Enemies, Gold };

// One trap slot of a stage, in buying order.
struct SlotRecord {
    std::string kind;
    double laneFraction = 0;  // where it stands along the lane, 0 at the spawn, 1 at the finish
    int kills = 0;
    int killsWithThreeOn = 0;  // kills made while three or more slots were on
};

// What one stage of a balance run showed.
struct StageRecord {
    int stage = 0;
    int level = 0;
    double seconds = 0;  // from the stage's start to the next stage, or to the end of the run
    bool completed = false;
    struct Bought {
        double at = 0;  // seconds into the stage
        Purchase what = Purchase::Enemies;
    };
    std::vector<Bought> purchases;
    std::optional<double> secondTrapAt;  // seconds into the stage
    std::vector<SlotRecord> slots;
    int hazardKills = 0;
    int hazardKillsWithThreeOn = 0;
    int leaked = 0;
    double moneyEarned = 0;
    int trapLevel = 0, speedLevel = 0, enemyLevel = 0;  // at the end

    int Count(Purchase what) const;
    int Kills() const;
    int KillsWithThreeOn() const;
    // Shares of the kills made while three or more slots were on; 0 when there were none.
    double Share(std::size_t slot) const;
    double TopShare() const;
    double LastThirdShare() const;
    int SlotsOn() const;
};

// Watches a game played by the scripted player, one record per stage: purchases, kills per slot,
// leaked blobs and money. Subscribes to every game scene the engine loads.
class BalanceRecorder {
public:
    explicit BalanceRecorder(Engine& engine);

    // Call after every frame: reads the money and upgrade levels the frame left.
    void AfterFrame();
    // Closes the stage that is running.
    void Finish();

    const std::vector<StageRecord>& Stages() const { return stages; }

private:
    void BeginStage();
    void CloseStage(bool completed);
    StageRecord* Current();
    double Now() const;

    Engine& engine;
    std::vector<StageRecord> stages;
    bool open = false;
    double stageStart = 0;
    int goldLevels = 0;
};

// The kinds seen for the first time in each stage: kinds of the slots bought that no earlier
// stage's bought slots had.
std::vector<std::vector<std::string>> NewKindsByStage(const std::vector<StageRecord>& stages);

std::string BalanceCsv(const std::vector<StageRecord>& stages);
// One row per stage: its length, when each purchase came, and how the kills split over the slots.
Image DrawBalanceChart(const std::vector<StageRecord>& stages, const Font& font);

// Plays `--hours` of game time from a new save in a scratch data folder with the scripted player
// and writes report.csv and report.png into `--balance-report`. Returns the exit code.
int RunBalanceReport(const CommandLine& commandLine);
