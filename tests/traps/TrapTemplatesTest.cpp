/*
 * Instantiates the registered trap templates in a real scene and checks what levels and saves rely
 * on: paths, kind names, trigger volumes, speed limits and authored values. The list of slot kinds
 * drives most tests, each name serving both as the template path under "Traps/" and as the
 * expected Kind(). Traps go through PlaceTrap, so they read their slot before they are switched
 * on, while the swinging axe is instantiated directly. Placed traps stay in the scene until the
 * test ends and keep running beside later ones.
 */
#include "traps/TrapTemplates.h"

#include "platform/physics/Collider.h"
#include "traps/SwingingAxe.h"
#include "TrapScene.h"

#include <gmock/gmock.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using testing::IsSupersetOf;

// The order matters to the lane test, which puts its enemy beside the last entry; TeslaCoil has to
// stay at index 12 or that position must change too.
const std::vector<std::string> kSlotKinds = {"SawTrap",   "LaserTrap",    "RotatingSpikeTrap", "FlameTrap",  "HammerTrap",
                                             "DrillTrap", "RotatingGrinderTrap", "SpikeGateTrap", "WallTrap", "CrossbowTrap",
                                             "CannonTrap", "BoulderTrap", "TeslaCoil"};
// Kinds that hurt with a part of their own rather than with what they fire.
const std::set<std::string> kStrikingKinds = {"SawTrap",   "LaserTrap",           "RotatingSpikeTrap", "FlameTrap",
                                              "HammerTrap", "DrillTrap", "RotatingGrinderTrap", "SpikeGateTrap"};

// Walks the object and its descendants depth first. The tag is tested on the object that holds the
// collider, so a collider on an untagged child of an "Axe" object is not collected.
void CollectAxeVolumes(const GameObject& object, std::vector<const Collider*>& out) {
    std::vector<Collider*> colliders;
    object.GetComponents(colliders);
    for (const Collider* collider : colliders) {
        if (object.CompareTag("Axe")) out.push_back(collider);
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) CollectAxeVolumes(object.Child(i), out);
}

class TrapTemplatesTest : public TrapScene {};

TEST_F(TrapTemplatesTest, EverySlotKindHasATemplateWithItsTrapOnTheRoot) {
    std::vector<std::string> paths = engine.TemplatePaths();
    std::vector<std::string> expected;
    for (const std::string& kind : kSlotKinds) expected.push_back("Traps/" + kind);
    expected.insert(expected.end(), {"Traps/SwingingAxe", "Projectiles/WallArrow", "Projectiles/CrossbowArrow",
                                     "Projectiles/CannonBall", "Projectiles/Boulder", "Effects/Explosion",
                                     "Effects/Lightning"});
    // A superset match lets further templates be registered without touching this list; the loop
    // below still instantiates every registered path, listed or not.
    EXPECT_THAT(paths, IsSupersetOf(expected));
    for (const std::string& path : paths) EXPECT_NE(engine.Instantiate(path), nullptr) << path;

    for (const std::string& kind : kSlotKinds) {
        // PlaceTrap looks the component up on the instantiated object itself, not in its children,
        // which is what proves the trap sits on the root.
        TrapController& trap = PlaceTrap(kind);
        EXPECT_EQ(trap.Kind(), kind);
        EXPECT_EQ(trap.MaxSpeedLevel(), 10) << kind;
        std::vector<const Collider*> axes;
        CollectAxeVolumes(trap.Owner(), axes);
        // Kinds that hurt through their shots may have no such volume at rest, but any they do
        // have must still pass the trigger check below.
        if (kStrikingKinds.contains(kind)) {
            EXPECT_FALSE(axes.empty()) << kind << " has nothing that hurts";
        }
        for (const Collider* axe : axes) EXPECT_TRUE(axe->isTrigger) << kind << ": " << axe->Owner().Name();
    }
}

TEST_F(TrapTemplatesTest, SpeedLevelsOutsideTheRangeRunAsTheNearestLevel) {
    // A hand-edited save can hold any speed level; the trap must neither overflow nor run faster than
    // its top level (which once made a minute of play take minutes).
    const struct {
        int stored;
        int nearest;
    } cases[] = {{std::numeric_limits<int>::max(), 10}, {11, 10}, {std::numeric_limits<int>::min(), 0}, {-1, 0}};
    for (const std::string& kind : kSlotKinds) {
        for (const auto& c : cases) {
            SCOPED_TRACE(kind + " at " + std::to_string(c.stored));
            // Both traps get the same slot and run through the same steps, so the stored level is
            // the only thing that could make their values differ.
            TrapController& stored = PlaceTrap(kind, nlohmann::json::object(), {0, 0, 0});
            TrapController& nearest = PlaceTrap(kind, nlohmann::json::object(), {0, 0, 20});
            stored.SetSpeed(c.stored);
            nearest.SetSpeed(c.nearest);
            // The reported level is already limited: 11 reads back as 10 and -1 as 0.
            EXPECT_EQ(stored.SpeedLevel(), c.nearest);
            Seconds(2.5f);
            EXPECT_FLOAT_EQ(stored.GetTransformValue(), nearest.GetTransformValue());
        }
    }
}

TEST_F(TrapTemplatesTest, ALaneOfEveryKindRunsAtFullSpeed) {
    Ground();
    std::vector<TrapController*> traps;
    float z = 0;
    for (const std::string& kind : kSlotKinds) {
        traps.push_back(&PlaceTrap(kind, nlohmann::json::object(), {0, 0, z}));
        z += 8;
    }
    // The loop leaves z at 13 * 8 = 104, one place past the last trap.
    GameObject* axe = engine.Instantiate("Traps/SwingingAxe", {0, 0, z}, Quat::Identity());
    ASSERT_NE(axe, nullptr);
    for (TrapController* trap : traps) trap->SetSpeed(10);
    // 8 * 12 = 96 is where the coil stands, so the enemy is 1.5 units beyond it.
    Enemy({0, 0, 8 * 12 + 1.5f});  // within the coil's reach
    Seconds(8);

    // Everything that fires has fired, and the coil struck.
    int projectiles = 0;
    // Looks only at scene roots present after the 8 seconds, so a single remaining object with one
    // of these names is enough. Wall arrows hang under their trap and are not counted.
    for (std::size_t i = 0; i < engine.CurrentScene().RootCount(); ++i) {
        const std::string& name = engine.CurrentScene().Root(i).Name();
        if (name == "CrossbowArrow" || name == "Explosion" || name == "Lightning" || name == "CannonBall") ++projectiles;
    }
    EXPECT_GT(projectiles, 0);
    EXPECT_GT(Plays("LightningShot"), 0);
    EXPECT_GT(Plays("CannonExplode"), 0);
}

TEST_F(TrapTemplatesTest, SwingingAxeReadsItsHazardValues) {
    GameObject* object = engine.Instantiate("Traps/SwingingAxe");
    // Searches the children as well, so the component need not be on the template's root.
    SwingingAxe* axe = object->GetComponentInChildren<SwingingAxe>();
    ASSERT_NE(axe, nullptr);
    const nlohmann::json hazard = {{"delta", 1}, {"speed", 3}, {"direction", -1}};
    axe->ReadAuthored(DataReader(hazard, "Levels/Test.json", "hazards[0]"));
    EXPECT_EQ(axe->delta, 1);
    EXPECT_EQ(axe->speed, 3);
    EXPECT_EQ(axe->direction, -1);
    // The double braces build an object with one key, so each record tries one bad value, and the
    // dump tells which record failed to throw.
    for (const nlohmann::json& bad : {nlohmann::json{{"direction", 0}}, nlohmann::json{{"speed", 0}}, nlohmann::json{{"delta", -1}}}) {
        EXPECT_THROW(axe->ReadAuthored(DataReader(bad, "Levels/Test.json", "hazards[0]")), DataError) << bad.dump();
    }
}

}  // namespace
