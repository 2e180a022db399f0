/*
 * Checks the turning rate of a rotating spike trap, the delayed copy of a predecessor's yaw, and
 * the refusal of a bad direction. Yaw is read through GetTransformValue(), and the rate test
 * compares two readings after folding their difference, since yaw wraps round.
 */
#include "traps/RotatingSpikeTrap.h"

#include "TrapScene.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

class RotatingSpikeTrapTest : public TrapScene {
protected:
    static float Yaw(const RotatingSpikeTrap& trap) { return trap.GetTransformValue(); }
    // Signed change of yaw, folded into -180..180.
    static float Turned(float from, float to) {
        // Adding 540 keeps the fmod argument positive for yaws within 0..360. From 350 to 10: -340
        // + 540 = 200, less 180 gives 20, the short way round.
        float delta = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
        return delta;
    }
};

TEST_F(RotatingSpikeTrapTest, TurnsFiftyStepsOfItsSpeedPerSecondEitherWay) {
    struct Case {
        int level;
        float direction;
        float degreesPerStep;
    };
    for (const Case c : {Case{1, 1, 1.75f}, Case{10, 1, 6.25f}, Case{10, -1, 6.25f}}) {
        RotatingSpikeTrap& trap = PlaceTrap<RotatingSpikeTrap>("RotatingSpikeTrap", {{"direction", c.direction}});
        trap.SetSpeed(c.level);
        EXPECT_FLOAT_EQ(trap.rotationSpeed, c.degreesPerStep);
        Frames(1);
        const float before = Yaw(trap);
        Frames(10);  // a fifth of a second
        EXPECT_NEAR(Turned(before, Yaw(trap)), c.direction * 10 * c.degreesPerStep, 1e-2f) << "level " << c.level;
    }
}

TEST_F(RotatingSpikeTrapTest, SyncCopiesThePredecessorsYawOneStepLate) {
    RotatingSpikeTrap& leader = PlaceTrap<RotatingSpikeTrap>("RotatingSpikeTrap");
    RotatingSpikeTrap& follower = PlaceTrap<RotatingSpikeTrap>("RotatingSpikeTrap", {}, {0, 0, 4}, 30);
    leader.SetSpeed(0);
    follower.SetSpeed(0);
    // Must follow SetSpeed(), which sets rotationSpeed itself and would overwrite the zero.
    follower.rotationSpeed = 0;  // hold still, so only the sync turns it
    leader.rb->GetTransform().SetLocalEulerAngles({0, 123.5f, 0});
    Frames(1);
    const float leaderYaw = Yaw(leader);

    follower.SyncWithPrevious(leader);
    EXPECT_NEAR(Yaw(follower), 0, 1e-3f);  // not yet
    ASSERT_GE(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[log.lines.size() - 2], fmt::format("{}", leaderYaw));
    EXPECT_EQ(log.lines.back(), "Sync with previous");

    // With game time stopped, a copy that waited on scaled time would never arrive, so this frame
    // shows that the wait ignores the time scale.
    engine.SetTimeScale(0);  // the copy waits on real time
    Frames(1);
    EXPECT_NEAR(Yaw(follower), leaderYaw, 1e-3f);
}

TEST_F(RotatingSpikeTrapTest, DirectionMustBeOneOrMinusOne) {
    GameObject* object = engine.Instantiate("Traps/RotatingSpikeTrap");
    const nlohmann::json slot = {{"direction", 0.5}};
    try {
        object->GetComponent<RotatingSpikeTrap>()->ReadAuthored(DataReader(slot, "Levels/Test.json", "traps[2]"));
        ADD_FAILURE() << "accepted a direction of 0.5";
    } catch (const DataError& error) {
        EXPECT_THAT(error.what(), HasSubstr("traps[2].direction"));
    }
}

}  // namespace
