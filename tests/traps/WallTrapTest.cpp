/*
 * Runs wall traps frame by frame and checks when they shoot and what becomes of their arrows.
 * Timing is read from GetTransformValue, which gives the time of the trap's last shot, so a change
 * in it marks a new shot. The authored interval loses 0.25 s per speed level, and a sync moves the
 * last-shot time to shift the next one. Arrows come from a pool belonging to the trap and go back
 * to it after their flight.
 */
#include "traps/WallTrap.h"

#include "traps/ArrowObject.h"
#include "traps/ArrowPool.h"
#include "TrapScene.h"

#include <vector>

namespace {

class WallTrapTest : public TrapScene {
protected:
    WallTrap& Wall(float shootInterval = 3, Vec3 position = {}, float yaw = 0) {
        return PlaceTrap<WallTrap>("WallTrap", {{"shootInterval", shootInterval}}, position, yaw);
    }
    // Frame times of the trap's shots over `seconds`.
    std::vector<float> Shots(const WallTrap& trap, float seconds) {
        std::vector<float> times;
        // The starting value is not reported, only changes from it; a frame adds at most one
        // entry.
        float last = trap.GetTransformValue();
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kStep)); i < n; ++i) {
            Frames(1);
            if (trap.GetTransformValue() != last) times.push_back(last = trap.GetTransformValue());
        }
        return times;
    }
    static ObjectPool<ArrowObject*>& PoolOf(WallTrap& trap) { return *trap.arrowPool->pool; }
};

TEST_F(WallTrapTest, IntervalShrinksAQuarterSecondPerLevel) {
    struct Case {
        float shootInterval;
        int level;
        float gap;
    };
    // 3 - 0.25 * 1 = 2.75 and 3 - 0.25 * 10 = 0.5. Watching for two gaps and half a second leaves
    // room for two shots, and since shots fall on whole frames, a gap may be off by about a step.
    for (const Case c : {Case{3, 1, 2.75f}, Case{3, 10, 0.5f}}) {
        WallTrap& trap = Wall(c.shootInterval);
        trap.SetSpeed(c.level);
        EXPECT_FLOAT_EQ(trap.Interval(), c.gap);
        const std::vector<float> shots = Shots(trap, 2 * c.gap + 0.5f);
        ASSERT_GE(shots.size(), 2u) << "level " << c.level;
        EXPECT_NEAR(shots[1] - shots[0], c.gap, kStep * 1.5f) << "level " << c.level;
    }
}

TEST_F(WallTrapTest, WithNoIntervalLeftItFiresEveryFrame) {
    // 2 - 0.25 * 10 = -0.5, so the next shot is always overdue; 0.2 s is 10 frames and gives 10
    // shots.
    WallTrap& trap = Wall(2);
    trap.SetSpeed(10);
    EXPECT_LT(trap.Interval(), 0);
    EXPECT_EQ(Shots(trap, 0.2f).size(), 10u);
}

TEST_F(WallTrapTest, SyncedTrapsFireFiftyMillisecondsApart) {
    std::vector<WallTrap*> row{&Wall(), &Wall(), &Wall()};
    for (WallTrap* trap : row) trap->SetSpeed(1);
    Frames(140);  // all have fired once, at about 2.76 s
    const float t = row[0]->GetTransformValue();
    ASSERT_GT(t, 0);
    row[1]->SyncWithPrevious(*row[0]);
    row[2]->SyncWithPrevious(*row[1]);

    // Taken after the syncs, because they change the values themselves and would otherwise look
    // like shots.
    std::vector<float> synced;
    for (const WallTrap* trap : row) synced.push_back(trap->GetTransformValue());
    std::vector<float> nextShot(row.size(), 0);
    for (int frame = 0; frame < 200; ++frame) {
        Frames(1);
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Zero means no shot seen yet, so only the first one after the sync is kept. With t at
            // 2.76 the three are due at about 5.51, 5.56 and 5.61, well inside the 4 seconds
            // watched.
            if (nextShot[i] == 0 && row[i]->GetTransformValue() != synced[i]) nextShot[i] = Now();
        }
    }
    for (std::size_t i = 0; i < row.size(); ++i) {
        // A shot lands on the first frame past its moment.
        const float moment = t + row[0]->Interval() + 0.05f * static_cast<float>(i);
        EXPECT_GT(nextShot[i], moment - 1e-4f) << "trap " << i;
        EXPECT_LE(nextShot[i], moment + kStep + 1e-4f) << "trap " << i;
    }
}

TEST_F(WallTrapTest, AnArrowFliesAlongTheWallsForwardAndReturnsAfterItsFlight) {
    WallTrap& trap = Wall(3, {3, 0, 1}, -90);  // faces world -x, across a lane at x = 0
    // Level 0 leaves the full 3 s interval, so the trap's own first shot comes after this test is
    // done and cannot disturb the pool counts.
    trap.SetSpeed(0);
    trap.Shoot();
    ObjectPool<ArrowObject*>& pool = PoolOf(trap);
    ASSERT_EQ(pool.CountActive(), 1);
    ArrowObject* arrow = nullptr;
    // An arrow in flight is a child of its trap, not a scene root.
    for (std::size_t i = 0; i < trap.Owner().ChildCount(); ++i) {
        if (auto* found = trap.Owner().Child(i).GetComponent<ArrowObject>()) arrow = found;
    }
    ASSERT_NE(arrow, nullptr);
    const float shotAt = arrow->SpawnTime();

    Seconds(0.5f);
    // Half a second at 10 units a second takes it from x = 3 to -2; the tolerance is a little over
    // one step of flight, 0.2.
    EXPECT_NEAR(arrow->GetTransform().Position().x, 3 - 10 * 0.5f, 0.25f);
    EXPECT_NEAR(arrow->GetTransform().Position().z, 1, 1e-4f);
    EXPECT_TRUE(arrow->Owner().ActiveSelf());

    // Back on the first frame after 0.6 s of flight.
    while (arrow->Owner().ActiveSelf() && Now() < shotAt + 1) Frames(1);
    // The loop above gives up one second after the shot, so an arrow that never returns fails here
    // instead of hanging the test.
    EXPECT_GT(Now() - shotAt, ArrowObject::kFlightTime);
    EXPECT_LE(Now() - shotAt, ArrowObject::kFlightTime + kStep + 1e-4f);
    EXPECT_EQ(pool.CountInactive(), 1);

    trap.Shoot();  // the next shot reuses it from the wall's muzzle
    EXPECT_TRUE(arrow->Owner().ActiveSelf());
    EXPECT_EQ(pool.CountAll(), 1);
    // The arrow ended its flight near x = -3, so this shows that reuse puts it back at the start.
    EXPECT_NEAR(arrow->GetTransform().Position().x, 3, 1e-4f);
}

TEST_F(WallTrapTest, AShootIntervalMustBePositive) {
    // Instantiated directly because the throwing read has to happen inside EXPECT_THROW. Only the
    // authored value must be above zero; speed levels may still bring the resulting interval below
    // it.
    GameObject* object = engine.Instantiate("Traps/WallTrap");
    const nlohmann::json slot = {{"shootInterval", 0}};
    EXPECT_THROW(object->GetComponent<WallTrap>()->ReadAuthored(DataReader(slot, "Levels/Test.json")), DataError);
}

}  // namespace
