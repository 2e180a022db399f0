#include "traps/ArrowObject.h"
#include "traps/LaneBounds.h"

#include "platform/physics/Rigidbody.h"
#include "TrapScene.h"

#include <fmt/format.h>

namespace {

class ArrowLaneTest : public TrapScene {
protected:
    // A lane 4 wide along z through the origin, then bending to +x at z = 10, turned like a level.
    LaneBounds& Lane(float yaw = 0) {
        GameObject& lane = engine.CreateObject("Lane");
        lane.GetTransform().SetEulerAngles({0, yaw, 0});
        LaneBounds& bounds = lane.AddComponent<LaneBounds>();
        bounds.points = {{0, 0, -10}, {0, 0, 10}, {10, 0, 10}};
        bounds.width = 4;
        return bounds;
    }
    // An arrow shot from `from` towards +x.
    ArrowObject& Shoot(const char* kind, Vec3 from, bool pooled) {
        GameObject* object = engine.Instantiate(kind, from, Quat::Euler({0, 90, 0}));
        EXPECT_NE(object, nullptr);
        ArrowObject& arrow = *object->GetComponent<ArrowObject>();
        if (pooled) arrow.OnKill = [&arrow] { arrow.Owner().SetActive(false); };
        arrow.Shoot();
        return arrow;
    }
};

TEST_F(ArrowLaneTest, LaneCoversItsStretchesToTheCornersInItsOwnSpace) {
    struct Case {
        Vec3 at;
        bool inside;
    };
    const LaneBounds& lane = Lane();
    for (const Case c : {Case{{0, 5, 0}, true}, Case{{1.9f, 0, -3}, true}, Case{{2.1f, 0, -3}, false},
                         Case{{-1.9f, 0, 11.9f}, true},  // the outer corner of the bend
                         Case{{-2.1f, 0, 11}, false}, Case{{9, 0, 8.5f}, true}, Case{{5, 0, 5}, false},
                         Case{{0, 0, -11.9f}, true}, Case{{0, 0, -12.1f}, false}}) {
        EXPECT_EQ(lane.Contains(c.at), c.inside) << fmt::format("{}, {}", c.at.x, c.at.z);
    }
    const LaneBounds& turned = Lane(180);  // the level's half turn: authored +x is world -x
    EXPECT_TRUE(turned.Contains({-9, 0, -8.5f}));
    EXPECT_FALSE(turned.Contains({9, 0, 8.5f}));
}

// Shot from beside the lane across it, an arrow stops in the far wall and hurts nobody there; a
// pooled one is still taken back when its flight time is over.
TEST_F(ArrowLaneTest, AnArrowThatCrossedTheLaneStopsInTheFarWall) {
    Lane();
    for (const bool pooled : {true, false}) {
        SCOPED_TRACE(pooled ? "a wall arrow" : "a crossbow arrow");
        ArrowObject& arrow = Shoot(pooled ? "Projectiles/WallArrow" : "Projectiles/CrossbowArrow", {-3, 0, 0}, pooled);
        Seconds(0.5f);
        EXPECT_TRUE(arrow.IsStopped());
        const float tip = arrow.GetTransform().Position().x + 0.5f;
        EXPECT_NEAR(tip, 2, 0.3f) << "at the far wall";
        EXPECT_NEAR(arrow.rb->Velocity().Length(), 0, 1e-4f);
        EXPECT_NE(arrow.Owner().Tag(), "Axe");
        Seconds(0.2f);
        if (pooled) {
            EXPECT_FALSE(arrow.Owner().ActiveInHierarchy()) << "back in its pool";
        }
    }
}

// Without a lane under it (or shot off it) an arrow flies its full flight; a loose one then stops
// where it lands and shrinks away, while a pooled one simply goes back.
TEST_F(ArrowLaneTest, ALooseArrowLandsAndShrinksAway) {
    ArrowObject& arrow = Shoot("Projectiles/CrossbowArrow", {-3, 0, 0}, false);
    Seconds(0.5f);
    EXPECT_FALSE(arrow.IsStopped());
    EXPECT_EQ(arrow.Owner().Tag(), "Axe");
    EXPECT_GT(arrow.GetTransform().Position().x, 1.5f) << "flies on with no lane to stop it";
    Seconds(0.2f);
    EXPECT_TRUE(arrow.IsStopped());
    const Ref<GameObject> object(&arrow.Owner());
    Seconds(1);
    EXPECT_FALSE(object) << "shrunk away";

    ArrowObject& pooled = Shoot("Projectiles/WallArrow", {-3, 0, 0}, true);
    Seconds(0.7f);
    EXPECT_FALSE(pooled.IsStopped());
    EXPECT_FALSE(pooled.Owner().ActiveInHierarchy());
}

}  // namespace
