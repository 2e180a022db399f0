/*
 * Runs one set of rules over saw and laser traps: stroke time by level, syncing, slot values and
 * rails. The test parameter is the trap's name, used to place it, and MoverOf() then reaches the
 * MovingObject inside, where positions and stroke times are read. Syncs are checked through
 * GetTransformValue(), which gives the time within the stroke. A last test pairs the two kinds to
 * see what passes between them.
 */
#include "traps/LaserTrap.h"
#include "traps/MovingObject.h"
#include "traps/SawTrap.h"

#include "TrapScene.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

// Saws and lasers share every rule; each case runs for both kinds.
class SlidingTrapTest : public TrapScene, public testing::WithParamInterface<const char*> {
protected:
    // A third kind added to the suite needs its own branch here, or the reference cast throws
    // std::bad_cast.
    static MovingObject& MoverOf(TrapController& trap) {
        if (auto* saw = dynamic_cast<SawTrap*>(&trap)) return *saw->sawBlade;
        return *dynamic_cast<LaserTrap&>(trap).laser;
    }
    TrapController& Place(const nlohmann::json& slot = nlohmann::json::object(), Vec3 position = {}, float yaw = 0) {
        return PlaceTrap(GetParam(), slot, position, yaw);
    }
    // Distance from the trap along its own right, so the sign holds however the trap is turned:
    // positive towards the right end, negative towards the left.
    static float Offset(const TrapController& trap, const MovingObject& mover) {
        return Dot(mover.GetTransform().Position() - trap.GetTransform().Position(), trap.GetTransform().Right());
    }
};

TEST_P(SlidingTrapTest, StrokeTimeFallsWithTheSpeedLevel) {
    struct Case {
        int level;
        float stroke;
    };
    TrapController& trap = Place({{"maxTime", 2}});
    // The time falls from maxTime to 0.5 by log(level + 1) / log(11): level 1 gives 2 - 1.5 *
    // 0.289 = 1.566, and level 10 takes off the full 1.5.
    for (const Case c : {Case{0, 2}, Case{1, 1.566f}, Case{10, 0.5f}}) {
        trap.SetSpeed(c.level);
        EXPECT_NEAR(MoverOf(trap).MoveTime(), c.stroke, 1e-3f) << "level " << c.level;
        EXPECT_EQ(trap.SpeedLevel(), c.level);
    }
}

TEST_P(SlidingTrapTest, AtTheTopLevelAStrokeTakesHalfASecond) {
    TrapController& trap = Place();
    trap.SetSpeed(10);
    MovingObject& mover = MoverOf(trap);
    Frames(1);
    EXPECT_NEAR(Offset(trap, mover), 3, 0.05f);
    // Half a second is 25 steps and the frame above was the first, which is also why its check
    // allows a wider margin.
    Frames(24);
    EXPECT_NEAR(Offset(trap, mover), -3, 1e-3f);
}

TEST_P(SlidingTrapTest, SyncTakesTheStrokeAQuarterSecondOnAndItsDirection) {
    TrapController& leader = Place();
    leader.Owner().SetName("Trap_3_Leader");
    TrapController& follower = Place();
    leader.SetSpeed(0);
    follower.SetSpeed(0);
    MoverOf(leader).SetCurrentTime(0.6f);
    MoverOf(leader).SetMovingToEnd(true);

    follower.SyncWithPrevious(leader);

    EXPECT_TRUE(log.Contains("Try sync: Trap_3_Leader"));
    EXPECT_FLOAT_EQ(follower.GetTransformValue(), 0.85f);
    EXPECT_TRUE(MoverOf(follower).MovingToEnd());
}

TEST_P(SlidingTrapTest, AFollowerSyncedPastTheStrokeEndTurnsOnItsNextStep) {
    TrapController& leader = Place({{"maxTime", 3}});
    TrapController& follower = Place({{"maxTime", 3}});
    leader.SetSpeed(0);
    follower.SetSpeed(0);
    Frames(1);
    // Level 0 leaves the stroke at its full 3 s, so adding a quarter second to 2.9 gives 3.15,
    // past the end.
    MoverOf(leader).SetCurrentTime(2.9f);

    follower.SyncWithPrevious(leader);
    EXPECT_FLOAT_EQ(follower.GetTransformValue(), 3.15f);
    const bool direction = MoverOf(follower).MovingToEnd();
    Frames(1);

    EXPECT_EQ(follower.GetTransformValue(), 0);  // the excess is dropped
    EXPECT_NE(MoverOf(follower).MovingToEnd(), direction);
}

TEST_P(SlidingTrapTest, SlotValuesSetTheStroke) {
    TrapController& trap = Place({{"moveRange", 1.6}, {"startInvert", true}}, {4, 0, 2}, 90);
    MovingObject& mover = MoverOf(trap);
    // The track covers the range on both sides of the centre plus a margin at each end.
    EXPECT_FLOAT_EQ(mover.track->GetTransform().LocalScale().x, 2 * (1.6f + mover.trackMargin));
    Frames(1);
    EXPECT_NEAR(Offset(trap, mover), -1.6f, 1e-4f);
    EXPECT_NEAR(mover.GetTransform().Position().z, 2 + 1.6f, 1e-4f);  // its right is world -z
}

TEST_P(SlidingTrapTest, ARailInTheSlotIsInTheTrapsSpace) {
    // Four points in the trap's own axes. The expected places below add the trap's x of 5 after
    // the turn: 5 + 2 = 7 at the end and 5 - 1 = 4 at the start.
    const nlohmann::json rail = {{0, 0, -1}, {1, 0, 0}, {1, 0, 1}, {0, 0, 2}};
    TrapController& trap = Place({{"rail", rail}}, {5, 0, 0}, 90);
    MovingObject& mover = MoverOf(trap);
    ASSERT_TRUE(mover.pathSystem);
    EXPECT_TRUE(mover.moveOnCurve);
    EXPECT_FALSE(mover.track->ActiveSelf());
    trap.SetSpeed(0);

    Frames(1);  // starts at the rail's end: (0, 0, 2) turned by 90 degrees is (2, 0, 0)
    EXPECT_LT(Distance(mover.GetTransform().Position(), {7, 0, 0}), 0.01f);
    Frames(99);  // one stroke of 2 s reaches the rail's start: (0, 0, -1) becomes (-1, 0, 0)
    EXPECT_LT(Distance(mover.GetTransform().Position(), {4, 0, 0}), 1e-3f);
}

TEST_P(SlidingTrapTest, BadSlotValuesNameTheField) {
    struct Case {
        nlohmann::json slot;
        const char* field;
    };
    // The second rail has four points, as many as the rail accepted above, but two coordinates in
    // each, so it tests the shape of a point and not the count.
    const Case cases[] = {
        {{{"maxTime", 0.3}}, "traps[0].maxTime"},
        {{{"moveRange", 0}}, "traps[0].moveRange"},
        {{{"startInvert", "yes"}}, "traps[0].startInvert"},
        {{{"rail", {{0, 0, 0}, {1, 0, 0}}}}, "traps[0].rail"},
        {{{"rail", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}}}, "traps[0].rail"},
        {{{"rail", "curvy"}}, "traps[0].rail"},
    };
    for (const Case& c : cases) {
        // A new trap for each case, so values read before a throw cannot reach the next one.
        GameObject* object = engine.Instantiate(std::string("Traps/") + GetParam());
        ASSERT_NE(object, nullptr);
        const DataReader reader(c.slot, "Levels/Test.json", "traps[0]");
        try {
            object->GetComponent<TrapController>()->ReadAuthored(reader);
            ADD_FAILURE() << "accepted " << c.slot.dump();
        } catch (const DataError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.field)) << c.slot.dump();
            EXPECT_THAT(error.what(), HasSubstr("Levels/Test.json"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SawAndLaser, SlidingTrapTest, testing::Values("SawTrap", "LaserTrap"));

class SawTrapTest : public TrapScene {};

TEST_F(SawTrapTest, SyncedAfterAnotherKindItKeepsItsOwnDirection) {
    SawTrap& saw = PlaceTrap<SawTrap>("SawTrap");
    TrapController& laser = PlaceTrap("LaserTrap");
    // The saw's direction stays false by default, so a copied direction would show up as true.
    dynamic_cast<LaserTrap&>(laser).laser->SetMovingToEnd(true);
    dynamic_cast<LaserTrap&>(laser).laser->SetCurrentTime(1);

    saw.SyncWithPrevious(laser);

    EXPECT_FLOAT_EQ(saw.GetTransformValue(), 1.25f);
    EXPECT_FALSE(saw.sawBlade->MovingToEnd());
}

}  // namespace
