#include "traps/TrapShot.h"

#include "traps/BoulderTrap.h"
#include "traps/CannonTrap.h"
#include "traps/CrossbowTrap.h"
#include "traps/WallTrap.h"
#include "TrapScene.h"

#include <functional>
#include <vector>

namespace {

struct ShotCase {
    const char* kind;
    std::function<void(TrapController&)> fire;  // fires once
    bool blobInReach = false;                   // the tesla coil fires only at a blob
};

class TrapShotTest : public TrapScene {
protected:
    // Every damaging part and shot in the scene, wherever it lives.
    std::vector<GameObject*> Damaging() {
        std::vector<GameObject*> found;
        std::function<void(GameObject&)> walk = [&](GameObject& object) {
            if (object.CompareTag("Axe") && !object.IsDestroyRequested()) found.push_back(&object);
            for (std::size_t i = 0; i < object.ChildCount(); ++i) walk(object.Child(i));
        };
        for (std::size_t i = 0; i < engine.CurrentScene().RootCount(); ++i) walk(engine.CurrentScene().Root(i));
        return found;
    }
};

class TrapShotKindTest : public TrapShotTest, public ::testing::WithParamInterface<ShotCase> {};

// A kill is credited to the slot whose trap dealt it, also when the hit came from a shot that
// flies free of the trap.
TEST_P(TrapShotKindTest, EveryDamagingPartAndShotLeadsBackToItsTrap) {
    const ShotCase& c = GetParam();
    TrapController& trap = PlaceTrap(c.kind);
    trap.SetSpeed(1);
    const std::size_t before = Damaging().size();
    if (c.blobInReach) {
        Enemy({1, 0, 0});
        Seconds(2);  // a check at least; the bolt's sphere lives a tenth of a second after it
    } else {
        c.fire(trap);
    }
    const std::vector<GameObject*> parts = Damaging();
    ASSERT_GT(parts.size(), before) << "the trap fired nothing";
    for (const GameObject* part : parts) EXPECT_EQ(TrapShot::Behind(*part), &trap) << part->Name();
}

INSTANTIATE_TEST_SUITE_P(
    TrapShot, TrapShotKindTest,
    ::testing::Values(ShotCase{"WallTrap", [](TrapController& t) { dynamic_cast<WallTrap&>(t).Shoot(); }},
                      ShotCase{"CrossbowTrap", [](TrapController& t) { dynamic_cast<CrossbowTrap&>(t).SpawnArrow(); }},
                      ShotCase{"CannonTrap", [](TrapController& t) { dynamic_cast<CannonTrap&>(t).Shoot(); }},
                      ShotCase{"BoulderTrap", [](TrapController& t) { dynamic_cast<BoulderTrap&>(t).SpawnBoulder(); }},
                      ShotCase{"TeslaCoil", nullptr, true}),
    [](const ::testing::TestParamInfo<ShotCase>& info) { return std::string(info.param.kind); });

TEST_F(TrapShotTest, HazardsAndOrphanedShotsBelongToNoTrap) {
    GameObject& axe = engine.CreateObject("Hazard");
    axe.SetTag("Axe");
    EXPECT_EQ(TrapShot::Behind(axe), nullptr);

    CannonTrap& cannon = PlaceTrap<CannonTrap>("CannonTrap");
    cannon.Shoot();
    GameObject* ball = nullptr;
    for (GameObject* part : Damaging()) {
        if (part->GetComponent<TrapShot>()) ball = part;
    }
    ASSERT_NE(ball, nullptr);
    ASSERT_EQ(TrapShot::Behind(*ball), &cannon);
    engine.Destroy(cannon.Owner());
    Frames(1);
    EXPECT_EQ(TrapShot::Behind(*ball), nullptr) << "a shot outliving its trap is credited to nobody";
}

}  // namespace
