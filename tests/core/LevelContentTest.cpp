/*
 * Checks the game's level and enemy data against the rules that play depends on, and checks that
 * damaged data is reported as a fault naming the file. The tests share a fixture that sends saves
 * to a temporary folder and builds engines with the trap, enemy and level templates registered.
 * Tests of the game's own data read a level as typed LevelData, as raw JSON or as a built object
 * tree. Tests of refusals first write or damage files in a temporary content folder, then build an
 * engine on it and filter the fault list of CheckContent down to the place they changed.
 */
#include "core/IdleUtils.h"
#include "core/LevelData.h"
#include "core/LevelTemplates.h"
#include "enemies/EnemyTemplates.h"
#include "platform/engine/Engine.h"
#include "platform/storage/DataFolder.h"
#include "traps/TrapManager.h"
#include "traps/TrapTemplates.h"

#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr int kLevels = LevelData::kLevelCount;

// Level numbers start at 1. The result is a resource path without the ".json" ending that the file
// on disk carries.
std::string LevelPath(int n) { return "Levels/Level_" + std::to_string(n); }

// Every level is built with a temporary save folder, so the game manager the level reaches for never
// touches a real save.
class LevelContentTest : public ::testing::Test {
protected:
    // As a member it exists before SetUp runs and is destroyed after TearDown, so the override is
    // cleared while the folder object is still alive.
    TempFolder data;

    void SetUp() override { DataFolder::SetOverride(data.Path()); }
    void TearDown() override { DataFolder::ClearOverride(); }

    // A new engine on `content` (the game's own assets when empty) with every trap, enemy and level
    // template registered, the way the game starts.
    static std::unique_ptr<Engine> MakeEngine(const std::filesystem::path& content = {}) {
        auto engine = std::make_unique<Engine>(EngineSettings{content});
        RegisterTrapTemplates(*engine);
        RegisterEnemyTemplates(*engine);
        RegisterLevelTemplates(*engine);
        return engine;
    }
};

TEST_F(LevelContentTest, EveryLevelAndTemplateBuildsWithoutFaults) {
    auto engine = MakeEngine();
    // CheckContent returns one text per fault, so an empty list means that all it checked is in
    // order.
    EXPECT_THAT(CheckContent(*engine), IsEmpty());
}

// Each case damages one preset in a fresh copy of the content and expects exactly one fault about
// presets, naming the right file and the reason.
TEST_F(LevelContentTest, TheContentCheckNamesEveryDamagedEnemyPreset) {
    namespace fs = std::filesystem;
    // Rewrites one preset of the copy through `change`.
    auto edit = [](const char* name, std::function<void(nlohmann::json&)> change) {
        // Both values are captured by copy because the returned function runs long after the
        // parameters of this call are gone.
        return [name, change](const fs::path& enemies) {
            const fs::path file = enemies / (std::string(name) + ".json");
            // The temporary input stream closes at the end of this statement, before the same file
            // is opened again for writing.
            nlohmann::json preset = nlohmann::json::parse(std::ifstream(file));
            change(preset);
            // The temporary output stream is flushed and closed at the semicolon, so the engine
            // built afterwards reads the complete file.
            std::ofstream(file) << preset.dump(2);
        };
    };
    const struct {
        const char* name;
        // Receives the "Enemies" folder of the copy, not the content root.
        std::function<void(const fs::path&)> damage;
        const char* file;
        const char* says;
    } cases[] = {
        {"a wrong type", edit("Enemy_3", [](nlohmann::json& p) { p["health"] = "tough"; }), "Enemy_3.json", "field 'health'"},
        {"out of range", edit("Enemy_4", [](nlohmann::json& p) { p["scale"] = -1; }), "Enemy_4.json", "field 'scale'"},
        {"a colour out of range", edit("Enemy_1", [](nlohmann::json& p) { p["splatColor"] = {2, 0, 0}; }), "Enemy_1.json",
         "field 'splatColor'"},
        {"a hat with no template", edit("Enemy_6", [](nlohmann::json& p) { p["hat"] = "Hats/Sombrero"; }), "Enemy_6.json",
         "field 'hat'"},
        {"a golden tier", edit("Enemy_7", [](nlohmann::json& p) { p["isGolden"] = true; }), "Enemy_7.json", "field 'isGolden'"},
        {"not JSON", [](const fs::path& enemies) { std::ofstream(enemies / "Enemy_2.json") << "{"; }, "Enemy_2.json", "not valid JSON"},
        {"a gap", [](const fs::path& enemies) { fs::remove(enemies / "Enemy_5.json"); }, "Enemy_5.json", "without a gap"},
        {"no golden preset", [](const fs::path& enemies) { fs::remove(enemies / "Enemy_Golden.json"); }, "Enemy_Golden.json",
         "missing"},
        {"a stray name", [](const fs::path& enemies) { fs::copy_file(enemies / "Enemy_1.json", enemies / "Enemy_01.json"); },
         "Enemy_01.json", "not a preset name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps the damage of one case out of the next.
        TempFolder content;
        fs::copy(ResolveContentFolder(), content.Path(), fs::copy_options::recursive);
        // The damage is done before the engine is built on the folder, so the engine cannot have
        // read the sound version.
        c.damage(content.Path() / "Enemies");
        auto engine = MakeEngine(content.Path());
        std::vector<std::string> aboutPresets;
        for (const std::string& fault : CheckContent(*engine)) {
            // Only faults about presets count here; a damaged preset may also cause complaints
            // elsewhere.
            if (fault.find("/Enemies/") != std::string::npos) aboutPresets.push_back(fault);
        }
        // One fault exactly: a missing Enemy_5, for instance, must not bring further complaints
        // about the presets after it. The assertion also guards the indexing below.
        ASSERT_EQ(aboutPresets.size(), 1u) << ::testing::PrintToString(aboutPresets);
        // The full path followed by a colon ties the fault to this file, so a message that merely
        // mentions the preset's name does not pass.
        EXPECT_THAT(aboutPresets[0], HasSubstr((content.Path() / "Enemies" / c.file).string() + ": "));
        EXPECT_THAT(aboutPresets[0], HasSubstr(c.says));
    }
}

TEST_F(LevelContentTest, TargetsRiseAndPricesNeverFallLevelOverLevel) {
    auto engine = MakeEngine();
    std::shared_ptr<const LevelData> previous;
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE(LevelPath(n));
        auto level = engine->Content().LoadOrThrow<LevelData>(LevelPath(n));
        // The first level has nothing to be compared with. From then on the target must strictly
        // rise, while the reward, the offsets and the rewarded slots may stay level.
        if (previous) {
            EXPECT_GT(level->targetMoney, previous->targetMoney);
            EXPECT_GE(level->goldReward, previous->goldReward);
            EXPECT_GE(level->TrapOffset, previous->TrapOffset);
            EXPECT_GE(level->SpeedOffset, previous->SpeedOffset);
            EXPECT_GE(level->MaxTrapRV, previous->MaxTrapRV);
        }
        previous = level;
    }
}

// Before the target is reached the stage has earned enough for at least half of its slots, and the
// rewarded slots bring the player to all but at most one.
TEST_F(LevelContentTest, MostSlotsAreAffordableBeforeTheTarget) {
    auto engine = MakeEngine();
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE(LevelPath(n));
        auto level = engine->Content().LoadOrThrow<LevelData>(LevelPath(n));
        // The slot count comes from the raw layout: one entry under "traps" is one slot.
        const int slots = static_cast<int>(engine->Content().Json(LevelPath(n)).at("layout").at("traps").size());
        const BigAmount& budget = level->targetMoney;
        BigAmount spent(0);
        int bought = 1;  // every stage starts with its first slot
        // Buys slots in order while the total stays within the target. With TrapOffset 0 the
        // prices run 300, 1000, 4100; a target of 1000 pays for the first (300), but 1300 would
        // exceed it, so the loop ends with two slots, counting the free one.
        while (bought < slots && spent + IdleUtils::GetTrapCost(bought + level->TrapOffset) <= budget) {
            spent += IdleUtils::GetTrapCost(bought + level->TrapOffset);
            ++bought;
        }
        // Doubling the left side avoids integer division: 2 of 5 slots fails as 4 < 5, where
        // comparing with 5 / 2 = 2 would let it through.
        EXPECT_GE(2 * bought, slots);
        EXPECT_GE(bought + level->MaxTrapRV, slots - 1);
    }
}

// Compares whole sets, so the test fails both when a listed kind is used nowhere and when a level
// uses a kind that is not listed. A new kind has to be added to the list here and to some level.
TEST_F(LevelContentTest, EveryKindAppearsInSomeLevel) {
    auto engine = MakeEngine();
    std::set<std::string> used;
    for (int n = 1; n <= kLevels; ++n) {
        const nlohmann::json& layout = engine->Content().Json(LevelPath(n)).at("layout");
        for (const auto& trap : layout.at("traps")) used.insert(trap.at("kind").get<std::string>());
        // Hazards are optional in a layout and default to an empty list, whereas a layout without
        // "traps" throws.
        for (const auto& hazard : layout.value("hazards", nlohmann::json::array())) used.insert(hazard.at("kind").get<std::string>());
    }
    const std::set<std::string> kinds = {"HammerTrap", "DrillTrap", "RotatingGrinderTrap", "SpikeGateTrap", "CannonTrap",
                                         "BoulderTrap", "SawTrap", "LaserTrap", "RotatingSpikeTrap", "FlameTrap",
                                         "WallTrap", "CrossbowTrap", "TeslaCoil", "SwingingAxe"};
    EXPECT_EQ(used, kinds);
}

// Unlike kinds read each other's phase numbers as nonsense, so each kind runs as one unbroken chain
// in the sync order of the built level, and a sliding kind heads the order (it must follow its own
// kind or nothing).
TEST_F(LevelContentTest, LikeKindsRunAsOneChainInTheSyncOrder) {
    auto engine = MakeEngine();
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE(LevelPath(n));
        // Builds the level itself instead of reading its file, because the order under test is the
        // one the built TrapManager holds.
        GameObject* root = engine->Instantiate("LevelTemplates/Level_" + std::to_string(n));
        ASSERT_NE(root, nullptr);
        const TrapManager* manager = root->GetComponent<TrapManager>();
        ASSERT_NE(manager, nullptr);
        std::vector<std::string> chains;
        for (const auto& trap : manager->SyncOrder()) {
            const std::string kind(trap->Kind());
            // Folds neighbours of one kind into a single entry: hammer, hammer, saw, saw becomes
            // hammer, saw.
            if (chains.empty() || chains.back() != kind) chains.push_back(kind);
        }
        // A kind that is interrupted and comes back gives two entries but one set member. Hammer,
        // saw, hammer makes three chains and a set of two, so the sizes differ.
        EXPECT_EQ(std::set<std::string>(chains.begin(), chains.end()).size(), chains.size()) << ::testing::PrintToString(chains);
        for (std::size_t i = 1; i < chains.size(); ++i) {
            // Starting at 1 exempts the head of the order. As both sliding kinds are barred from
            // later places, a level can hold a chain of saws or a chain of lasers, but not both.
            EXPECT_TRUE(chains[i] != "SawTrap" && chains[i] != "LaserTrap") << chains[i] << " follows " << chains[i - 1];
        }
        // Removes the level before the next one is built, so levels do not pile up in the shared
        // engine.
        engine->Destroy(*root);
    }
}

// --- lane geometry -------------------------------------------------------------------------------

struct Point {
    // A position on the ground plane; height plays no part in the lane checks.
    double x = 0, z = 0;
};

double Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Forward of a yaw in degrees: 0 faces +z, 90 faces +x.
Point Heading(double yaw) {
    // Sine goes to x and cosine to z, the reverse of the usual order, because yaw is measured from
    // +z towards +x.
    const double radians = yaw * std::numbers::pi / 180;
    return {std::sin(radians), std::cos(radians)};
}

// The lane's centre line as a chain of straight stretches, with half the walking width to either
// side. Distances are measured to the centre line, not to the edge.
struct Lane {
    std::vector<Point> points;
    double halfWidth = 2;

    double DistanceTo(Point p) const {
        // With fewer than two points there is no stretch to measure and this large start value is
        // returned, which reads as far off the lane.
        double best = 1e9;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) best = std::min(best, DistanceToSegment(p, i));
        return best;
    }
    double DistanceToSegment(Point p, std::size_t i) const {
        const Point a = points[i], b = points[i + 1];
        const double dx = b.x - a.x, dz = b.z - a.z;
        // Projects the point onto the stretch and clamps to its ends. From (0,-14) to (0,14), the
        // point (3,0) gives t = 14 * 28 / 784 = 0.5 and a distance of 3; the point (0,20) gives
        // about 1.21, clamped to 1, and a distance of 6. Neighbouring lane points must differ, or
        // the divisor is zero.
        const double t = std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / (dx * dx + dz * dz), 0.0, 1.0);
        return Distance(p, {a.x + t * dx, a.z + t * dz});
    }
};

// Takes x and z from an [x, y, z] list and drops the height.
Point At(const nlohmann::json& xyz) { return {xyz.at(0).get<double>(), xyz.at(2).get<double>()}; }

// Splits the kinds in two: these stand next to the lane and act across it, all others sit on the
// centre line. The split decides both the allowed distance from the lane and the gap to
// neighbours.
bool IsBesideTheLane(const std::string& kind) {
    return kind == "WallTrap" || kind == "CrossbowTrap" || kind == "CannonTrap" || kind == "TeslaCoil";
}

// Parts that stand off a trap's centre, in its own frame (x right, z forward): the hammer's post and
// the axe's frame stand beside the lane.
std::vector<Point> PostsOf(const std::string& kind) {
    // On a lane 4 wide a post has to be at least 2.3 from the centre line, so 2.6 fits for a trap
    // near the centre whose yaw follows the lane.
    if (kind == "HammerTrap") return {{2.6, 0}};
    if (kind == "SwingingAxe") return {{-2.6, 0}, {2.6, 0}};
    return {};
}

constexpr double kEnemyRadius = 0.45;
constexpr double kTeslaReach = 2;

TEST_F(LevelContentTest, TrapsStandWhereTheirKindWorksAndClearOfEachOther) {
    auto engine = MakeEngine();
    for (int n = 1; n <= kLevels; ++n) {
        const std::string file = engine->Content().FileOf(LevelPath(n)).string();
        SCOPED_TRACE(file);
        const nlohmann::json& layout = engine->Content().Json(LevelPath(n)).at("layout");
        Lane lane;
        lane.halfWidth = layout.at("lane").value("width", 4.0) / 2;
        for (const auto& p : layout.at("lane").at("points")) lane.points.push_back(At(p));
        // Traps come first and hazards after them, so an index in a failure message that is past
        // the last trap means a hazard.
        std::vector<nlohmann::json> things(layout.at("traps").begin(), layout.at("traps").end());
        for (const auto& hazard : layout.value("hazards", nlohmann::json::array())) things.push_back(hazard);
        // Blobs steer only at the lane's points, each turning to the next stretch's heading, and a
        // recycled blob keeps the heading it had: a stretch heading back to the spawn side or a bend
        // sharper than 45 degrees leaves blobs walking off the lane.
        for (std::size_t b = 0; b + 1 < lane.points.size(); ++b) {
            const Point along{lane.points[b + 1].x - lane.points[b].x, lane.points[b + 1].z - lane.points[b].z};
            EXPECT_GE(along.z, 0) << "stretch " << b << " heads back towards the spawn side";
            // The first stretch has no stretch before it and so no bend to measure.
            if (b == 0) continue;
            const Point before{lane.points[b].x - lane.points[b - 1].x, lane.points[b].z - lane.points[b - 1].z};
            // The angle comes from the cross and dot products, which needs no unit vectors. Going
            // from (0,10) to (10,10) gives -100 and 100, so 45 degrees after the absolute value;
            // that is still allowed, and the small margin below absorbs rounding.
            const double turn = std::abs(std::atan2(before.x * along.z - before.z * along.x, before.x * along.x + before.z * along.z));
            EXPECT_LE(turn, std::numbers::pi / 4 + 1e-6) << "bend at point " << b << " is sharper than 45 degrees";
        }
        // Copies made at the gate keep the heading of the blob they reuse; a steering point there
        // turns them down the lane.
        const Point gate = At(layout.at("gate").at("position"));
        EXPECT_TRUE(std::any_of(lane.points.begin(), lane.points.end(), [&](Point q) { return Distance(q, gate) < 0.01; }))
            << "the gate stands on a steering point of the lane";

        for (std::size_t i = 0; i < things.size(); ++i) {
            const nlohmann::json& thing = things[i];
            const std::string kind = thing.at("kind").get<std::string>();
            SCOPED_TRACE(::testing::Message() << "#" << i << " " << kind);
            const Point p = At(thing.at("position"));
            const double yaw = thing.value("yaw", 0.0);
            // Limits all three coordinates, height included.
            for (const auto& c : thing.at("position")) EXPECT_LE(std::abs(c.get<double>()), 40);
            const double off = lane.DistanceTo(p);
            if (kind == "TeslaCoil") {
                // The coil has a narrow band: on a lane 4 wide it must be more than 2 and at most
                // 2.45 from the centre line.
                EXPECT_GT(off, lane.halfWidth) << "stands beside the lane";
                EXPECT_LE(off, kTeslaReach + kEnemyRadius) << "reaches enemies walking the centre line";
            } else if (IsBesideTheLane(kind)) {
                EXPECT_GE(off, 2.6);
                EXPECT_LE(off, 3.8);
                // Wall arrows and cannon balls leave along the forward, crossbow bolts along the left.
                const Point shot = Heading(kind == "CrossbowTrap" ? yaw - 90 : yaw);
                // Follows the shot for as far as the trap is from the lane and expects it to land
                // near the centre line. A crossbow at (3,0) with yaw 0 beside a lane along z
                // shoots towards -x and lands at (0,0); turned round it would end at (6,0) and
                // fail.
                EXPECT_LE(lane.DistanceTo({p.x + shot.x * off, p.z + shot.z * off}), 0.5) << "shoots across the lane";
            } else {
                EXPECT_LE(off, 0.3) << "sits on the lane";
                EXPECT_GE(Distance(p, lane.points.front()), 3) << "clear of the spawn";
                EXPECT_GE(Distance(p, lane.points.back()), 3) << "clear of the finish";
                // Visits only the inner points, since the two ends have the wider clearance above.
                for (std::size_t b = 1; b + 1 < lane.points.size(); ++b) {
                    EXPECT_GE(Distance(p, lane.points[b]), 2) << "clear of the steering point " << b;
                }
            }
            if (kind == "SawTrap" || kind == "LaserTrap") {
                if (thing.contains("rail")) {
                    for (const auto& q : thing.at("rail")) {
                        // Rail points are treated as offsets from the trap: x is held against the
                        // half width and z against the distance to neighbours.
                        EXPECT_LE(std::abs(q.at(0).get<double>()), lane.halfWidth) << "rail stays on the lane";
                        EXPECT_LE(std::abs(q.at(2).get<double>()), 1.5) << "rail stays clear of the neighbours";
                    }
                } else {
                    // The default of 3 is more than the half width of a lane 4 wide, so on such a
                    // lane a sliding trap without a rail has to state a shorter moveRange.
                    EXPECT_LE(thing.value("moveRange", 3.0), lane.halfWidth) << "stroke stays on the lane";
                }
            }
            if (kind == "BoulderTrap") {
                // Boulders roll straight on until they meet the finish, so only the last stretch will do.
                const std::size_t last = lane.points.size() - 2;
                EXPECT_LE(lane.DistanceToSegment(p, last), 0.3) << "on the last stretch";
                const Point a = lane.points[last], b = lane.points[last + 1];
                // x comes before z to match Heading, so a stretch towards +z gives 0 and one
                // towards +x gives 90.
                const double along = std::atan2(b.x - a.x, b.z - a.z) * 180 / std::numbers::pi;
                // The remainder wraps the difference into -180 to 180, so 359 against 0 counts as
                // one degree apart. The boulder's yaw is compared directly, without adding the
                // trap's own yaw.
                EXPECT_NEAR(std::remainder(thing.at("boulderYaw").get<double>() - along, 360.0), 0, 1) << "rolls to the finish";
            }
            EXPECT_GE(Distance(p, gate), 3.3) << "clear of the gate";
            // Starting after i checks each pair once and never a thing against itself.
            for (std::size_t j = i + 1; j < things.size(); ++j) {
                const std::string other = things[j].at("kind").get<std::string>();
                // Two things on the lane need 4 units between them; 3 is enough when at least one
                // of them stands beside it.
                const double gap = IsBesideTheLane(kind) || IsBesideTheLane(other) ? 3 : 4;
                EXPECT_GE(Distance(p, At(things[j].at("position"))), gap) << "overlaps #" << j << " " << other;
            }
            const Point forward = Heading(yaw), right{forward.z, -forward.x};
            for (const Point post : PostsOf(kind)) {
                // Turns the post's offset from the trap's frame into the level's. A hammer at
                // (0,4) with yaw 90 has its right along -z, so its post lands at (0,1.4), in the
                // middle of a lane along z, and fails.
                const Point q{p.x + right.x * post.x + forward.x * post.z, p.z + right.z * post.x + forward.z * post.z};
                EXPECT_GE(lane.DistanceTo(q), lane.halfWidth + 0.3) << "a post stands on the lane";
                for (const auto& other : things) {
                    // This also skips the trap that owns the post, because no kind with posts
                    // stands beside the lane.
                    if (!IsBesideTheLane(other.at("kind").get<std::string>())) continue;
                    EXPECT_GE(Distance(q, At(other.at("position"))), 1.5) << "a post hits a trap";
                }
            }
        }
    }
}

// --- refusing a broken sync order ----------------------------------------------------------------

struct SyncCase {
    const char* name;
    std::vector<std::string> kinds;  // slots in buying order, 4 units apart down a straight lane
    // Slot indexes in sync order: {1, 0} puts the second slot first. Without a value the key is
    // left out of the file and the slots are expected to follow each other as listed.
    std::optional<std::vector<int>> syncOrder;
    const char* refusal;  // what the refusal names, or nullptr when the level is accepted
};

// Builds a content folder holding one small level and the game's settings, so a case differs from
// the others only in its kinds and their order.
class LevelSyncOrderTest : public LevelContentTest, public ::testing::WithParamInterface<SyncCase> {
protected:
    TempFolder content;

    void WriteLevel(const SyncCase& c) const {
        nlohmann::json traps = nlohmann::json::array();
        for (std::size_t i = 0; i < c.kinds.size(); ++i) {
            // The 1.6 stroke stays inside the half width of 2, so the lane's width gives no second
            // reason for a refusal.
            traps.push_back({{"kind", c.kinds[i]}, {"position", {0, 0, -4 + 4.0 * static_cast<double>(i)}}, {"moveRange", 1.6}});
        }
        // The doubled braces matter: the JSON library makes an object from a list of pairs that
        // start with a string, and an array from anything else, such as the two lane points.
        nlohmann::json layout = {{"lane", {{"width", 4}, {"points", {{0, 0, -14}, {0, 0, 14}}}}},
                                 {"gate", {{"position", {0, 0, -9}}}},
                                 {"traps", traps}};
        if (c.syncOrder) layout["syncOrder"] = *c.syncOrder;
        const nlohmann::json level = {{"levelTemplate", "LevelTemplates/Level_1"}, {"targetMoney", 1000}, {"goldReward", 10},
                                      {"TrapOffset", 0}, {"SpeedOffset", 0}, {"MaxTrapRV", 1}, {"layout", layout}};
        // An output stream does not create missing folders, so the folder has to exist first.
        std::filesystem::create_directories(content.Path() / "Levels");
        std::ofstream(content.Path() / "Levels" / "Level_1.json") << level.dump(2);
        // The game's own settings, so the level is built the way the game builds it.
        std::filesystem::copy(ResolveContentFolder() / "config", content.Path() / "config", std::filesystem::copy_options::recursive);
    }
};

TEST_P(LevelSyncOrderTest, ASlidingTrapMustFollowItsOwnKind) {
    const SyncCase& c = GetParam();
    WriteLevel(c);
    auto engine = MakeEngine(content.Path());
    const std::string file = (content.Path() / "Levels" / "Level_1.json").string();
    std::vector<std::string> aboutTheLevel;
    for (const std::string& fault : CheckContent(*engine)) {
        // The folder holds a single level, so faults about other content are to be expected and
        // are left out.
        if (fault.find(file) != std::string::npos) aboutTheLevel.push_back(fault);
    }
    if (!c.refusal) {
        EXPECT_THAT(aboutTheLevel, IsEmpty());
        return;
    }
    // A broken order must give one fault, not one per trap, and the next lines need that entry to
    // exist.
    ASSERT_EQ(aboutTheLevel.size(), 1u);
    EXPECT_THAT(aboutTheLevel[0], HasSubstr("sync order"));
    EXPECT_THAT(aboutTheLevel[0], HasSubstr(c.refusal));
}

// The cases cover both sliding kinds, a run of like saws, and an explicit order that mends or
// breaks the listed one. With a saw in slot 0 and a hammer in slot 1, the order {1, 0} plays
// hammer then saw and is refused. The last argument turns each name into a test name, so names may
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    LevelContent, LevelSyncOrderTest,
    ::testing::Values(SyncCase{"SawAfterHammer", {"HammerTrap", "SawTrap"}, std::nullopt, "SawTrap that follows a HammerTrap"},
                      SyncCase{"LaserAfterSaw", {"SawTrap", "LaserTrap"}, std::nullopt, "LaserTrap that follows a SawTrap"},
                      SyncCase{"SawsBeforeHammer", {"SawTrap", "SawTrap", "HammerTrap"}, std::nullopt, nullptr},
                      SyncCase{"OrderPutsTheSawFirst", {"HammerTrap", "SawTrap"}, std::vector<int>{1, 0}, nullptr},
                      SyncCase{"OrderPutsTheSawLast", {"SawTrap", "HammerTrap"}, std::vector<int>{1, 0},
                               "SawTrap that follows a HammerTrap"}),
    [](const ::testing::TestParamInfo<SyncCase>& info) { return std::string(info.param.name); });

// --- refusing hostile content files ---------------------------------------------------------------

// A level that builds and the game's config; each case edits one of them into one fault.
constexpr std::string_view kGoodLevel =
    R"({"levelTemplate":"LevelTemplates/Level_1","targetMoney":1000,"goldReward":10,"TrapOffset":0,"SpeedOffset":0,)"
    R"("MaxTrapRV":1,"layout":{"lane":{"width":4,"points":[[0,0,-14],[0,0,14]]},"gate":{"position":[0,0,-9]},)"
    R"("traps":[{"kind":"SawTrap","position":[0,0,-4],"moveRange":1.6},{"kind":"HammerTrap","position":[0,0,4]}],)"
    R"("syncOrder":[0,1]}})";
// The value is exactly 16 ASCII characters long, the length the config check demands, so the
// unedited file passes.
constexpr std::string_view kGoodConfig = R"({"savePassphrase": "0123456789abcdef"})";
constexpr const char* kLevel = "Levels/Level_1";
constexpr const char* kConfig = "config/game";

struct HostileContentCase {
    const char* name;
    const char* file;   // kLevel or kConfig
    // Must occur in the good file, and its first occurrence is the one replaced. An empty text
    // means no edit.
    const char* from;   // text of the good file
    const char* to;     // what it becomes
    const char* fault;  // what the content check names; empty when the file is fine
};

class HostileContentTest : public LevelContentTest, public ::testing::WithParamInterface<HostileContentCase> {
protected:
    TempFolder content;

    // Takes a resource path without its ending, adds ".json" and creates the folders on the way.
    void Write(const std::string& resourcePath, std::string text) const {
        const std::filesystem::path file = content.Path() / (resourcePath + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
};

TEST_P(HostileContentTest, IsADataErrorNamingTheFileAndField) {
    const HostileContentCase& c = GetParam();
    // Compares the characters through a view; comparing the two pointers would depend on where the
    // literals are stored.
    const bool level = std::string_view(c.file) == kLevel;
    std::string text(level ? kGoodLevel : kGoodConfig);
    if (*c.from) {
        const std::size_t at = text.find(c.from);
        // Stops with the text that was not found, so a case that no longer matches the good file
        // is reported plainly instead of making replace throw.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, std::string_view(c.from).size(), c.to);
    }
    // Both files are written each time and the one not under test stays in its good form, so the
    // fault can only come from the edit.
    Write(kLevel, level ? text : std::string(kGoodLevel));
    Write(kConfig, level ? std::string(kGoodConfig) : text);

    auto engine = MakeEngine(content.Path());
    const std::string file = (content.Path() / (std::string(c.file) + ".json")).string();
    std::vector<std::string> aboutTheFile;
    for (const std::string& fault : CheckContent(*engine)) {
        // Keeps faults that name the edited file; the folder lacks most of the game's content,
        // which may be reported as well.
        if (fault.find(file) != std::string::npos) aboutTheFile.push_back(fault);
    }
    if (!*c.fault) {
        EXPECT_THAT(aboutTheFile, IsEmpty());
        return;
    }
    // One edit must give one fault, without follow-up complaints about the same file.
    ASSERT_EQ(aboutTheFile.size(), 1u) << ::testing::PrintToString(aboutTheFile);
    EXPECT_THAT(aboutTheFile[0], HasSubstr(c.fault));
}

// Several numbers are picked for how they would convert. 4e38 fits a double but not a float.
// 18446744073709551615 is 2^64 - 1 and would wrap to -1 in 32 bits, while 4294967296 is 2^32 and
// would wrap to 0, a valid offset, so both must be refused before narrowing. 1e999 does not even
// fit a double and already fails in parsing. The last case replaces the entire config; its data()
// pointer works as a C string because the view covers a whole literal.
INSTANTIATE_TEST_SUITE_P(
    LevelContent, HostileContentTest,
    ::testing::Values(
        HostileContentCase{"Unchanged", kLevel, "", "", ""},
        HostileContentCase{"LaneWithoutPoints", kLevel, R"("points":[[0,0,-14],[0,0,14]])", R"("spots":[])",
                           "field 'layout.lane.points': missing"},
        HostileContentCase{"StringInAPoint", kLevel, "[0,0,-14]", R"([0,"north",-14])",
                           "field 'layout.lane.points[0]': expected [x, y, z]"},
        HostileContentCase{"PaletteColourAsText", kLevel, R"("targetMoney":1000)", R"("targetMoney":1000,"palette":{"ground":"green"})",
                           "field 'palette.ground'"},
        HostileContentCase{"NumberBeyondADouble", kLevel, R"("targetMoney":1000)", R"("targetMoney":1e999)", "not valid JSON"},
        HostileContentCase{"PositionBeyondAFloat", kLevel, "[0,0,4]", "[0,0,4e38]", "field 'layout.traps[1].position'"},
        HostileContentCase{"YawAsText", kLevel, R"("position":[0,0,4])", R"("position":[0,0,4],"yaw":"left")",
                           "field 'layout.traps[1].yaw': expected a number, found string"},
        HostileContentCase{"RailEntryAsText", kLevel, R"("moveRange":1.6)",
                           R"("moveRange":1.6,"rail":[[0,0,0],[1,0,0],"x",[2,0,0]])", "field 'layout.traps[0].rail[2]'"},
        HostileContentCase{"SyncIndexThatWraps", kLevel, R"("syncOrder":[0,1])", R"("syncOrder":[0,18446744073709551615])",
                           "field 'layout.syncOrder[1]': expected a 32-bit integer"},
        HostileContentCase{"SyncOrderAsText", kLevel, R"("syncOrder":[0,1])", R"("syncOrder":"0,1")",
                           "field 'layout.syncOrder': expected a list of integers"},
        HostileContentCase{"GateAsANumber", kLevel, R"("gate":{"position":[0,0,-9]})", R"("gate":7)",
                           "field 'layout.gate': expected an object"},
        HostileContentCase{"OffsetAsText", kLevel, R"("TrapOffset":0)", R"("TrapOffset":"none")",
                           "field 'TrapOffset': expected an integer"},
        HostileContentCase{"OffsetBeyondInt32", kLevel, R"("SpeedOffset":0)", R"("SpeedOffset":4294967296)",
                           "field 'SpeedOffset': integer out of range"},
        HostileContentCase{"ConfigNumberBeyondADouble", kConfig, R"("0123456789abcdef")", "1e999", "not valid JSON"},
        HostileContentCase{"ConfigKeyAsANumber", kConfig, R"("0123456789abcdef")", "16",
                           "field 'savePassphrase': expected a string, found number"},
        HostileContentCase{"ConfigKeyTooShort", kConfig, R"("0123456789abcdef")", R"("short")",
                           "field 'savePassphrase': must be 16 ASCII characters"},
        HostileContentCase{"ConfigWithoutKey", kConfig, R"("savePassphrase")", R"("passphrase")",
                           "field 'savePassphrase': missing"},
        HostileContentCase{"ConfigNotAnObject", kConfig, kGoodConfig.data(), "[]", "expected an object, found array"}),
    [](const ::testing::TestParamInfo<HostileContentCase>& info) { return std::string(info.param.name); });

}  // namespace
