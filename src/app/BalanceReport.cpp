/*
 * Plays the game headless with the scripted player, from a fresh save, and turns what happened
 * into report.csv and report.png. RunBalanceReport steps the engine frame by frame. On each scene
 * load the recorder closes the open stage record, starts a new one and subscribes to that scene's
 * upgrade, kill and finish notifications, while AfterFrame copies levels and money from the save.
 * The recorder must exist before the first scene loads, and Finish must run before the records are
 * copied out. The table and the chart are then built from those records alone, after the engine is
 * gone.
 */
#include "app/BalanceReport.h"

#include "app/GameContent.h"
#include "app/AudioSetup.h"
#include "app/AutoPlayer.h"
#include "core/DataManager.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/LevelController.h"
#include "core/LevelData.h"
#include "enemies/EnemyManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/ImageFile.h"
#include "platform/render/ui/Font.h"
#include "platform/render/ui/ImagePainter.h"
#include "platform/storage/DataFolder.h"
#include "services/GameScene.h"
#include "traps/TrapShot.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>

namespace {

// Fixes the number of slot column groups in the CSV and of colours in the chart. A slot past the
// twelfth still counts in the totals and shares but gets no columns of its own.
constexpr int kMaxSlots = 12;
constexpr double kLastThird = 2.0 / 3.0;
// A run that sits at time scale 0 (a paused game) still ends.
constexpr double kPausedGraceSeconds = 600;
constexpr double kDefaultHours = 2;

// A point on the ground plane; height is dropped, so distances along the lane are measured flat.
struct LanePoint {
    double x = 0, z = 0;
};

// How far along the lane polyline the point nearest to `p` lies, as a share of the lane's length.
double LaneFraction(const std::vector<LanePoint>& lane, LanePoint p) {
    // Projects the point onto each segment, keeps the nearest hit and remembers how much lane lay
    // before it. With the lane (0,0), (10,0), (10,10) and the point (12,5), the first segment
    // clamps to its end, about 5.4 away; the second gives t 0.5 at distance 2, so 10 + 5 of 20
    // makes 0.75. On a tie the earlier segment wins.
    double length = 0, bestDistance = 1e300, bestAlong = 0;
    for (std::size_t i = 0; i + 1 < lane.size(); ++i) {
        const LanePoint a = lane[i], b = lane[i + 1];
        const double dx = b.x - a.x, dz = b.z - a.z, segment = std::hypot(dx, dz);
        // Two equal points in a row would divide by zero below, and they add no length.
        if (segment <= 0) continue;
        const double t = std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / (segment * segment), 0.0, 1.0);
        const double distance = std::hypot(p.x - (a.x + t * dx), p.z - (a.z + t * dz));
        if (distance < bestDistance) {
            bestDistance = distance;
            bestAlong = length + t * segment;
        }
        length += segment;
    }
    // A lane with fewer than two distinct points has no length, and everything on it counts as
    // standing at the start.
    return length > 0 ? bestAlong / length : 0;
}

// The slots of a level's file, in buying order, with where each stands along the lane.
std::vector<SlotRecord> SlotsOfLevel(Engine& engine, int stage) {
    // A level file that cannot be read does not stop the run: the slots gathered before the error
    // are returned, and the caller brings the list to the right size.
    std::vector<SlotRecord> slots;
    try {
        const std::string path = LevelData::PathForStage(stage);
        const DataReader level(engine.Content().Json(path), engine.Content().FileOf(path).string());
        const DataReader layout = level.Object("layout");
        std::vector<LanePoint> lane;
        for (const Vec3 point : layout.Object("lane").Vector3List("points")) lane.push_back({point.x, point.z});
        for (const DataReader& trap : layout.Array("traps")) {
            const Vec3 at = trap.Vector3("position");
            slots.push_back({trap.String("kind"), LaneFraction(lane, {at.x, at.z})});
        }
    } catch (const DataError& error) {
        Log::Warning("balance report: the slots of stage {} cannot be read: {}", stage, error.what());
    }
    return slots;
}

// The sum of the four gold upgrade levels. The recorder finds gold purchases by watching it grow,
// as it subscribes to no notification for them.
int GoldLevels(const GameData& data) { return data.IncomeLevel + data.DamageLevel + data.ClickPowerLevel + data.LuckLevel; }

// An amount that does not come out finite is recorded as 0, so neither inf nor nan reaches the
// CSV.
double ToDouble(const BigAmount& amount) {
    const double value = amount.ToDouble();
    return std::isfinite(value) ? value : 0;
}

}  // namespace

// --- the stage record ------------------------------------------------------------------------------

int StageRecord::Count(Purchase what) const {
    return static_cast<int>(std::count_if(purchases.begin(), purchases.end(), [what](const Bought& b) { return b.what == what; }));
}

// Every recorded kill lands either on one slot or in the hazard count, so this sum counts none
// twice.
int StageRecord::Kills() const {
    int total = hazardKills;
    for (const SlotRecord& slot : slots) total += slot.kills;
    return total;
}

// The base of all the shares: only kills made while the trap level was 3 or more. Earlier ones
// would favour the first slots, which had few or no rivals then.
int StageRecord::KillsWithThreeOn() const {
    int total = hazardKillsWithThreeOn;
    for (const SlotRecord& slot : slots) total += slot.killsWithThreeOn;
    return total;
}

// Hazard kills are part of the base, so the slot shares add up to 1 only together with the
// hazards' share. With 30 and 15 slot kills and 5 by hazards, the shares are 0.6 and 0.3. An index
// out of range or a stage without such kills gives 0.
double StageRecord::Share(std::size_t slot) const {
    const int total = KillsWithThreeOn();
    return total > 0 && slot < slots.size() ? static_cast<double>(slots[slot].killsWithThreeOn) / total : 0;
}

double StageRecord::TopShare() const {
    double top = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) top = std::max(top, Share(i));
    return top;
}

// Adds the shares of the slots standing at two thirds of the lane or further, the boundary
// included.
double StageRecord::LastThirdShare() const {
    double share = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].laneFraction >= kLastThird) share += Share(i);
    }
    return share;
}

// Kept within the slot list because callers use it as an index limit; the trap level by itself
// promises no such bound.
int StageRecord::SlotsOn() const { return std::clamp(trapLevel, 0, static_cast<int>(slots.size())); }

// --- the recorder ----------------------------------------------------------------------------------

BalanceRecorder::BalanceRecorder(Engine& engine) : engine(engine) {
    // The callback holds this recorder's address and is not removed, so the recorder must stay in
    // place for as long as scenes are loaded. Scenes loaded before it is built are not recorded.
    engine.onSceneLoaded.push_back([this](Scene&) { BeginStage(); });
}

double BalanceRecorder::Now() const { return engine.Clock().Now(); }

// Points into the vector, so the result must not be kept across the push_back of a new stage. Null
// between stages and before the first one.
StageRecord* BalanceRecorder::Current() { return open && !stages.empty() ? &stages.back() : nullptr; }

void BalanceRecorder::BeginStage() {
    // By the time the next scene loads, the save already holds the next stage number, so a higher
    // number means the old stage was completed. A reload at the same number closes the record as
    // unfinished and opens another for that stage. This must come before the new record is pushed,
    // and before the early return for a scene without the game's objects.
    if (StageRecord* running = Current()) CloseStage(GameManager::GameData().Stage > running->stage);
    GameController* controller = GameManager::Instance().GameController();
    EnemyManager* spawner = GameManager::Instance().EnemyManager();
    LevelController* level = controller ? controller->Level.Get() : nullptr;
    if (!controller || !spawner || !level) return;

    const GameData& data = GameManager::GameData();
    StageRecord record;
    record.stage = data.Stage;
    // Stage numbers may run past the level count; the reported level then stays at the last one,
    // which the chart shows in brackets.
    record.level = std::clamp(data.Stage, 1, LevelData::kLevelCount);
    record.slots = SlotsOfLevel(engine, data.Stage);
    // The live level decides how many slots there are. Missing entries become blank records and
    // surplus ones are cut, so kills can be counted by slot even when the file could not be read.
    record.slots.resize(static_cast<std::size_t>(level->MaxTrap()));
    stages.push_back(std::move(record));
    open = true;
    stageStart = Now();
    // Gold levels carry over from earlier stages, so counting starts from what is already owned;
    // otherwise those levels would show up as purchases in this stage's first frame.
    goldLevels = GoldLevels(data);

    // The notifications belong to this stage's scene objects and go with them.
    const std::size_t index = stages.size() - 1;
    // The handlers keep the record's index rather than a pointer, because pushing a later stage
    // may move the whole vector.
    auto bought = [this, index](Purchase what) { stages[index].purchases.push_back({Now() - stageStart, what}); };
    controller->OnTrapUpgrade.push_back([this, index, bought](int trapLevel) {
        bought(Purchase::Trap);
        // The first slot counts as level 1, so level 2 is the first trap the player adds. The time
        // stays empty if that never happens.
        if (trapLevel == 2) stages[index].secondTrapAt = Now() - stageStart;
    });
    controller->OnSpeedUpgrade.push_back([bought](int) { bought(Purchase::Speed); });
    controller->OnEnemyUpgrade.push_back([bought](int) { bought(Purchase::Enemies); });

    Ref<LevelController> levelRef(level);
    spawner->OnEnemyKilled.push_back([this, index, levelRef](const Enemy&, const GameObject& hitBy) {
        StageRecord& stage = stages[index];
        // Read at the moment of the kill: a shot fired with two slots on that lands after the
        // third is bought counts as a kill with three on.
        const bool threeOn = GameManager::GameData().TrapLevel >= 3;
        const TrapController* trap = TrapShot::Behind(hitBy);
        const LevelController* lane = levelRef.Get();
        if (trap && lane) {
            const auto found = std::find(lane->traps.begin(), lane->traps.end(), trap);
            if (found != lane->traps.end()) {
                // The trap's position in the level's list is its slot number, which relies on that
                // list having the same order as the traps in the level file, where the kind and
                // lane place come from.
                SlotRecord& slot = stage.slots[static_cast<std::size_t>(found - lane->traps.begin())];
                ++slot.kills;
                if (threeOn) ++slot.killsWithThreeOn;
                return;
            }
        }
        // Reached when no trap stands behind the hit or the trap is not in this level's list.
        ++stage.hazardKills;
        if (threeOn) ++stage.hazardKillsWithThreeOn;
    });
    spawner->OnEnemyFinished.push_back([this, index](const Enemy&) { ++stages[index].leaked; });
}

// Must run after each engine step. The values are overwritten every frame, so what remains in the
// record is the state in the stage's last frame.
void BalanceRecorder::AfterFrame() {
    StageRecord* stage = Current();
    if (!stage) return;
    const GameData& data = GameManager::GameData();
    // Between the stage-complete button and the next scene the record already holds the next stage.
    if (data.Stage != stage->stage) return;
    stage->moneyEarned = ToDouble(data.TotalMoney);
    stage->trapLevel = data.TrapLevel;
    stage->speedLevel = data.SpeedLevel;
    stage->enemyLevel = data.EnemyLevel;
    // One entry per level gained since the last look. Going from 4 to 6 within a frame records two
    // purchases with the same time, and the counter ends at 6.
    for (const int levels = GoldLevels(data); goldLevels < levels; ++goldLevels) {
        stage->purchases.push_back({Now() - stageStart, Purchase::Gold});
    }
}

// Does nothing when no stage is open, so closing twice is harmless. The record stays in the list;
// only the open flag keeps later frames from writing to it.
void BalanceRecorder::CloseStage(bool completed) {
    StageRecord* stage = Current();
    if (!stage) return;
    stage->seconds = Now() - stageStart;
    stage->completed = completed;
    open = false;
}

// The stage still being played when the run ends gets its length here and is marked as not
// completed. Without this call its duration would never be filled in.
void BalanceRecorder::Finish() { CloseStage(false); }

// --- what the report says --------------------------------------------------------------------------

std::vector<std::vector<std::string>> NewKindsByStage(const std::vector<StageRecord>& stages) {
    // Only slots that were switched on count, since the player has not met the others. If stage 1
    // has kinds a, b, a with all three on, it gives a and b; if stage 2 has b, c, d with two on,
    // it gives c, and d stays new until a later stage turns it on.
    std::vector<std::vector<std::string>> result;
    std::set<std::string> seen;
    for (const StageRecord& stage : stages) {
        std::vector<std::string> fresh;
        for (int i = 0; i < stage.SlotsOn(); ++i) {
            const std::string& kind = stage.slots[static_cast<std::size_t>(i)].kind;
            // The second test keeps a kind that stands on two slots of the same stage from being
            // listed twice, as the set is updated only after the whole stage.
            if (!seen.contains(kind) && std::find(fresh.begin(), fresh.end(), kind) == fresh.end()) fresh.push_back(kind);
        }
        seen.insert(fresh.begin(), fresh.end());
        result.push_back(std::move(fresh));
    }
    return result;
}

// One header row, then one row per stage with the same number of cells in each. Values are written
// without quoting, so a trap kind must not contain a comma. The order of the arguments below has
// to follow the header by hand.
std::string BalanceCsv(const std::vector<StageRecord>& stages) {
    std::string csv =
        "stage,level,completed,minutes,trap_buys,speed_buys,enemy_buys,gold_buys,second_trap_s,trap_level,speed_level,"
        "enemy_level,money_earned,kills,leaked,hazard_kills,kills_3_slots_on,top_slot_share,last_third_share,new_kinds";
    for (int i = 1; i <= kMaxSlots; ++i) csv += fmt::format(",slot{}_kind,slot{}_lane,slot{}_kills,slot{}_share", i, i, i, i);
    csv += '\n';
    const auto fresh = NewKindsByStage(stages);
    for (std::size_t s = 0; s < stages.size(); ++s) {
        const StageRecord& stage = stages[s];
        std::string kinds;
        // Joined with spaces, so that several kinds stay within one CSV cell.
        for (const std::string& kind : fresh[s]) kinds += (kinds.empty() ? "" : " ") + kind;
        csv += fmt::format("{},{},{},{:.2f},{},{},{},{},{},{},{},{},{:.0f},{},{},{},{},{:.3f},{:.3f},{}", stage.stage, stage.level,
                           stage.completed ? 1 : 0, stage.seconds / 60, stage.Count(Purchase::Trap), stage.Count(Purchase::Speed),
                           stage.Count(Purchase::Enemies), stage.Count(Purchase::Gold),
                           stage.secondTrapAt ? fmt::format("{:.1f}", *stage.secondTrapAt) : std::string(), stage.trapLevel,
                           stage.speedLevel, stage.enemyLevel, stage.moneyEarned, stage.Kills(), stage.leaked, stage.hazardKills,
                           stage.KillsWithThreeOn(), stage.TopShare(), stage.LastThirdShare(), kinds);
        for (std::size_t i = 0; i < static_cast<std::size_t>(kMaxSlots); ++i) {
            if (i < stage.slots.size()) {
                const SlotRecord& slot = stage.slots[i];
                csv += fmt::format(",{},{:.2f},{},{:.3f}", slot.kind, slot.laneFraction, slot.kills, stage.Share(i));
            } else {
                // Four empty cells for a slot the level does not have, which keeps every row as
                // wide as the header.
                csv += ",,,,";
            }
        }
        csv += '\n';
    }
    return csv;
}

// --- the chart -------------------------------------------------------------------------------------

namespace {

constexpr Color kPaper{0.98f, 0.98f, 0.96f, 1};
constexpr Color kInk{0.12f, 0.13f, 0.16f, 1};
constexpr Color kFaint{0.45f, 0.47f, 0.52f, 1};
constexpr Color kRule{0.86f, 0.87f, 0.89f, 1};
constexpr Color kBand{0.94f, 0.95f, 0.97f, 1};
constexpr Color kLengthBar{0.35f, 0.55f, 0.85f, 1};
constexpr Color kOverHalf{0.85f, 0.2f, 0.2f, 1};
constexpr Color kHazard{0.78f, 0.79f, 0.81f, 1};

Color PurchaseColour(Purchase what) {
    switch (what) {
        case Purchase::Trap: return {0.88f, 0.32f, 0.22f, 1};
        case Purchase::Speed: return {0.2f, 0.6f, 0.95f, 1};
        case Purchase::Enemies: return {0.55f, 0.58f, 0.62f, 0.8f};
        case Purchase::Gold: return {0.95f, 0.72f, 0.1f, 1};
    }
    return kInk;
}

// Picked by slot index, so a slot keeps its colour in every row and in the legend.
const std::array<Color, kMaxSlots> kSlotColours = {{
    {0.26f, 0.52f, 0.80f, 1}, {0.95f, 0.55f, 0.15f, 1}, {0.30f, 0.69f, 0.35f, 1}, {0.84f, 0.26f, 0.30f, 1},
    {0.58f, 0.42f, 0.74f, 1}, {0.55f, 0.36f, 0.30f, 1}, {0.89f, 0.47f, 0.76f, 1}, {0.50f, 0.50f, 0.50f, 1},
    {0.74f, 0.74f, 0.13f, 1}, {0.09f, 0.75f, 0.81f, 1}, {0.68f, 0.78f, 0.91f, 1}, {1.00f, 0.73f, 0.47f, 1},
}};

struct Column {
    float x, width;
};

// Layout in pixels. The columns end at 200, 550, 1180 and 1770, each before the next one starts
// and the last at the right margin; widening one means moving those after it.
constexpr float kWidth = 1800;
constexpr float kMargin = 30;
constexpr float kTitleHeight = 150;
constexpr float kHeaderHeight = 56;
constexpr float kRowHeight = 46;
constexpr float kFooterHeight = 70;
constexpr Column kLabels{kMargin, 170};
constexpr Column kLengths{220, 330};
constexpr Column kCadence{580, 600};
constexpr Column kShares{1210, 560};

TextStyle Style(float size, Color color, TextAlign align = TextAlign::Left) {
    TextStyle style;
    style.size = size;
    style.color = color;
    style.align = align;
    style.verticalAlign = TextVerticalAlign::Middle;
    return style;
}

// Round steps for an axis up to `top`: 1, 2 or 5 times a power of ten, about five of them.
double AxisStep(double top) {
    // The floor keeps the logarithm away from zero. For a top of 7.3 the rough step is 1.46, the
    // power is 1 and the result is 2, giving marks at 0, 2, 4 and 6. For 40 the rough step is 8,
    // which 1, 2 and 5 all miss, so it returns 10.
    const double rough = std::max(top, 1e-9) / 5;
    const double power = std::pow(10, std::floor(std::log10(rough)));
    for (const double m : {1.0, 2.0, 5.0}) {
        if (m * power >= rough) return m * power;
    }
    return 10 * power;
}

}  // namespace

Image DrawBalanceChart(const std::vector<StageRecord>& stages, const Font& font) {
    // The picture grows with the number of stages: ten rows give 150 + 56 + 460 + 70 = 736 pixels.
    // An empty run still gets the height of one row.
    const float rows = static_cast<float>(std::max<std::size_t>(stages.size(), 1));
    const float height = kTitleHeight + kHeaderHeight + rows * kRowHeight + kFooterHeight;
    ImagePainter paint(static_cast<int>(kWidth), static_cast<int>(height), kPaper);

    // In minutes, and at least 1, so the divisions by it below never meet zero and very short runs
    // are not stretched across the whole column.
    double totalSeconds = 0, longest = 1;
    for (const StageRecord& stage : stages) {
        totalSeconds += stage.seconds;
        longest = std::max(longest, stage.seconds / 60);
    }
    paint.Text(font, "Balance report", {kMargin, 16, 900, 52}, Style(44, kInk));
    paint.Text(font,
               fmt::format("{} stages in {:.1f} hours of play from a new save, scripted player. Kill shares count kills made "
                           "while three or more slots were on.",
                           stages.size(), totalSeconds / 3600),
               {kMargin, 70, kWidth - 2 * kMargin, 30}, Style(24, kFaint));
    // Legends.
    float x = kMargin;
    const float legendY = 112;
    for (const auto& [what, name] : {std::pair{Purchase::Trap, "trap slot"}, std::pair{Purchase::Speed, "speed"},
                                     std::pair{Purchase::Enemies, "enemies"}, std::pair{Purchase::Gold, "gold upgrade"}}) {
        paint.Rectangle({x, legendY - 12, what == Purchase::Trap ? 6.0f : 4.0f, 24}, PurchaseColour(what));
        paint.Text(font, name, {x + 12, legendY - 15, 200, 30}, Style(22, kInk));
        x += 170;
    }
    x = kShares.x;
    for (int i = 0; i < kMaxSlots; ++i) {
        const float w = kShares.width / kMaxSlots;
        paint.Rectangle({x + static_cast<float>(i) * w, legendY - 12, w - 4, 24}, kSlotColours[static_cast<std::size_t>(i)]);
        paint.Text(font, std::to_string(i + 1), {x + static_cast<float>(i) * w, legendY - 15, w - 4, 30}, Style(18, kPaper, TextAlign::Centre));
    }
    paint.Text(font, "slot, in buying order:", {kShares.x - 300, legendY - 15, 290, 30}, Style(22, kInk, TextAlign::Right));

    // Column headers with their axes.
    const float top = kTitleHeight;
    const float bodyTop = top + kHeaderHeight;
    const float bodyBottom = bodyTop + rows * kRowHeight;
    paint.Text(font, "Stage", {kLabels.x, top, kLabels.width, 30}, Style(26, kInk));
    paint.Text(font, "Length (minutes)", {kLengths.x, top, kLengths.width, 30}, Style(26, kInk));
    paint.Text(font, "Purchases (minutes into the stage)", {kCadence.x, top, kCadence.width, 30}, Style(26, kInk));
    paint.Text(font, "Kill share per slot", {kShares.x, top, kShares.width, 30}, Style(26, kInk));
    const double step = AxisStep(longest);
    // The small allowance keeps the last mark when repeated addition of a fractional step lands a
    // hair past the end. The length and purchase columns share this scale, though their widths
    // differ.
    for (double m = 0; m <= longest + 1e-9; m += step) {
        for (const Column& column : {kLengths, kCadence}) {
            const float at = column.x + static_cast<float>(m / longest) * column.width;
            paint.Rectangle({at, bodyTop, 1, bodyBottom - bodyTop}, kRule);
            paint.Text(font, fmt::format("{:g}", m), {at - 40, top + 28, 80, 26}, Style(20, kFaint, TextAlign::Centre));
        }
    }
    for (const double share : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        const float at = kShares.x + static_cast<float>(share) * kShares.width;
        paint.Text(font, fmt::format("{:.0f}%", share * 100), {at - 40, top + 28, 80, 26}, Style(20, kFaint, TextAlign::Centre));
    }

    const auto fresh = NewKindsByStage(stages);
    for (std::size_t s = 0; s < stages.size(); ++s) {
        const StageRecord& stage = stages[s];
        const float y = bodyTop + static_cast<float>(s) * kRowHeight;
        const float mid = y + kRowHeight / 2;
        if (s % 2 == 0) paint.Rectangle({kMargin, y, kWidth - 2 * kMargin, kRowHeight}, kBand);
        paint.Text(font, fmt::format("{}{}", stage.stage, stage.level != stage.stage ? fmt::format(" (L{})", stage.level) : ""),
                   {kLabels.x + 8, y, 70, kRowHeight}, Style(26, kInk));
        // A stage that brings nothing new is written in red among the first ten rows only; the
        // limit counts rows, not stage numbers.
        paint.Text(font, fmt::format("{} new", fresh[s].size()), {kLabels.x + 70, y, 100, kRowHeight},
                   Style(18, fresh[s].empty() && s < 10 ? kOverHalf : kFaint));

        // With a longest stage of 15 minutes, one of 12 gets 0.8 of 330, or 264 pixels, which is
        // over the 240 limit, so its figure goes inside the bar. One of 6 minutes gets 132 and is
        // labelled to its right.
        const float length = static_cast<float>(stage.seconds / 60 / longest) * kLengths.width;
        paint.Rectangle({kLengths.x, mid - 12, length, 24}, stage.completed ? kLengthBar : Color{0.7f, 0.78f, 0.9f, 1});
        const std::string minutes = fmt::format("{:.1f}{}", stage.seconds / 60, stage.completed ? "" : " (running)");
        // The longest bars carry their figure inside, clear of the next column.
        if (length > kLengths.width - 90) {
            paint.Text(font, minutes, {kLengths.x, y, length - 8, kRowHeight}, Style(20, kPaper, TextAlign::Right));
        } else {
            paint.Text(font, minutes, {kLengths.x + length + 6, y, 160, kRowHeight}, Style(20, kInk));
        }

        // Enemy upgrades first, so the rarer purchases sit on top of them.
        for (const Purchase what : {Purchase::Enemies, Purchase::Speed, Purchase::Gold, Purchase::Trap}) {
            // Marks of different heights remain visible where they overlap: the tall trap marks
            // stick out above and below the others.
            const float tall = what == Purchase::Trap ? 34.0f : what == Purchase::Enemies ? 14.0f : 24.0f;
            for (const StageRecord::Bought& b : stage.purchases) {
                if (b.what != what) continue;
                // Purchase times use the longest stage as their scale too: 3 minutes into a stage
                // when the longest is 12 lands at 580 + 0.25 × 600 = 730.
                const float at = kCadence.x + static_cast<float>(b.at / 60 / longest) * kCadence.width;
                paint.Rectangle({at - (what == Purchase::Trap ? 2.5f : 1.5f), mid - tall / 2, what == Purchase::Trap ? 5.0f : 3.0f, tall},
                                PurchaseColour(what));
            }
        }

        // Without kills in the base there are no shares to draw, and the hazard part below would
        // have nothing to divide by.
        if (stage.KillsWithThreeOn() == 0) {
            paint.Text(font, "fewer than three slots on", {kShares.x, y, kShares.width, kRowHeight}, Style(20, kFaint));
            continue;
        }
        // The left edge of the next piece. Slots come first in buying order and the hazards last,
        // and as their shares add up to 1 a full row ends at the column's right edge.
        float from = kShares.x;
        for (std::size_t i = 0; i < stage.slots.size(); ++i) {
            const float w = static_cast<float>(stage.Share(i)) * kShares.width;
            if (w <= 0) continue;
            paint.Rectangle({from, mid - 14, w, 28}, kSlotColours[i % kSlotColours.size()]);
            // Slots in the last third of the lane are underlined.
            if (stage.slots[i].laneFraction >= kLastThird) paint.Rectangle({from, mid + 15, w, 4}, kInk);
            // A piece narrower than this, about 4% of the column, has no room for its number and
            // is told by colour alone.
            if (w > 22) paint.Text(font, std::to_string(i + 1), {from, mid - 14, w, 28}, Style(18, kPaper, TextAlign::Centre));
            from += w;
        }
        if (stage.hazardKillsWithThreeOn > 0) {
            const float w = static_cast<float>(stage.hazardKillsWithThreeOn) / static_cast<float>(stage.KillsWithThreeOn()) * kShares.width;
            paint.Rectangle({from, mid - 14, w, 28}, kHazard);
        }
        // Marks the middle of the column, the 50% point. It turns red only when one slot has more
        // than half; exactly half keeps the dark mark.
        paint.Rectangle({kShares.x + kShares.width / 2 - 1, y + 2, 2, kRowHeight - 4}, stage.TopShare() > 0.5 ? kOverHalf : kInk);
    }
    const float footer = bodyBottom + 10;
    paint.Text(font,
               "Underlined: slots in the last third of the lane. Light grey: swinging axes. Red mark: one slot took more "
               "than half of the kills. \"new\": trap kinds the player meets for the first time.",
               {kMargin, footer, kWidth - 2 * kMargin, 30}, Style(21, kFaint));
    return paint.Picture();
}

// --- the run ---------------------------------------------------------------------------------------

int RunBalanceReport(const CommandLine& commandLine) {
    // Returns the process exit code, 0 or 1. The folder and the font are tried before the run, so
    // a bad path or a missing font is reported at once rather than after hours of simulated play.
    const std::filesystem::path& out = commandLine.balanceReport;
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "blobtraps: cannot create %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }
    std::string error;
    std::unique_ptr<Font> font = Font::LoadUiFont({}, error);
    if (!font) {
        std::fprintf(stderr, "blobtraps: cannot draw the balance chart: %s\n", error.c_str());
        return 1;
    }
    // A new save in a scratch folder: the player's own is never read or written.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("blobtraps-balance-" + std::to_string(std::random_device{}()));
    std::filesystem::remove_all(scratch, ec);
    // Must be in place before the engine is built, and is lifted only after the engine is
    // destroyed, so a save written during shutdown also goes to the scratch folder.
    DataFolder::SetOverride(scratch, DataFolder::Use::Scratch);
    // The game's own log lines would drown the terminal; warnings and errors still show.
    const auto previousSink = Log::SetSink([](LogLevel level, std::string_view line) {
        // The line is a view that need not end in a zero byte, so its length is passed along.
        if (level >= LogLevel::Warning) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });

    // Declared outside the block because the recorder and the engine it refers to both end with
    // it.
    std::vector<StageRecord> stages;
    {
        Engine engine(EngineSettings{commandLine.assetsDir, commandLine.seed});
        engine.SetFramesDrawn(false);
        InstallAudio(engine, true);
        RegisterGameContent(engine, true);
        // Registered before the first LoadScene, or the first stage would go unrecorded.
        BalanceRecorder recorder(engine);
        // The scripted player's stage lines keep the terminal company; its purchases are in the report.
        engine.onSceneLoaded.push_back([&engine](Scene&) {
            const GameObject* object = engine.FindObject("AutoPlayer");
            if (AutoPlayer* player = object ? object->GetComponent<AutoPlayer>() : nullptr) {
                // Each scene load brings a new player object, so its output has to be redirected
                // every time.
                player->print = [](const std::string& line) {
                    // Lets through the lines on a stage's start, target and completion; the
                    // purchase and ad lines begin with other words and are dropped.
                    if (line.starts_with("stage")) std::printf("%s\n", line.c_str());
                };
            }
        });
        engine.LoadScene(static_cast<int>(GameScene::Game));
        const double seconds = commandLine.balanceHours.value_or(kDefaultHours) * 3600;
        // The length is counted in game time, which stands still while the game is paused; the
        // default of 2 hours means 7200 seconds.
        while (engine.Clock().gameTime < seconds) {
            // The limit is on the whole run's real time, so all pauses together may take 600
            // seconds, not each one. At the default length the run gives up after 7800. What was
            // recorded so far is still reported.
            if (engine.Clock().realTime > seconds + kPausedGraceSeconds) {
                Log::Warning("balance run stopped: the game stayed paused");
                break;
            }
            engine.Step(commandLine.frameTime);
            recorder.AfterFrame();
        }
        recorder.Finish();
        stages = recorder.Stages();
    }
    Log::SetSink(previousSink);
    DataFolder::ClearOverride();
    std::filesystem::remove_all(scratch, ec);

    const std::filesystem::path csvFile = out / "report.csv";
    const std::filesystem::path pngFile = out / "report.png";
    std::ofstream csv(csvFile, std::ios::binary);
    csv << BalanceCsv(stages);
    // Closed before the check, so that a failure while the last buffered bytes are written is
    // noticed too.
    csv.close();
    if (!csv) {
        std::fprintf(stderr, "blobtraps: cannot write %s\n", csvFile.string().c_str());
        return 1;
    }
    // The table is already on disk by now, so a chart that cannot be written still leaves the
    // figures behind.
    if (!WritePngFile(pngFile, DrawBalanceChart(stages, *font), error)) {
        std::fprintf(stderr, "blobtraps: %s: %s\n", pngFile.string().c_str(), error.c_str());
        return 1;
    }
    std::printf("balance report: %zu stages in %.1f hours of play: %s, %s\n", stages.size(), commandLine.balanceHours.value_or(kDefaultHours),
                csvFile.string().c_str(), pngFile.string().c_str());
    return 0;
}
