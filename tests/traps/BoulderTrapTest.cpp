/*
 * Tests a trap that sends boulders rolling and takes them back into a pool. SetSpeed picks the
 * speed for a level, SpawnBoulder takes a boulder from the pool, and the tests find it among the
 * trap's active children. A boulder rolls on until it meets a finish, which makes it inactive and
 * ready for reuse.
 */
#include "traps/BoulderTrap.h"

#include "traps/BoulderObject.h"
#include "traps/BoulderPool.h"
#include "TrapScene.h"

namespace {

class BoulderTrapTest : public TrapScene {
protected:
    // boulderYaw turns the boulder template and yaw turns the chute, so a test can tell the two
    // directions apart.
    BoulderTrap& Chute(float boulderYaw = 0, float yaw = 0) {
        return PlaceTrap<BoulderTrap>("BoulderTrap", {{"boulderYaw", boulderYaw}}, {}, yaw);
    }
    // The boulder most recently handed out by the trap's pool.
    static BoulderObject* Rolling(BoulderTrap& trap) {
        // Ends up with the last active child in child order, or null when no boulder is rolling.
        BoulderObject* found = nullptr;
        for (std::size_t i = 0; i < trap.Owner().ChildCount(); ++i) {
            BoulderObject* boulder = trap.Owner().Child(i).GetComponent<BoulderObject>();
            if (boulder && boulder->Owner().ActiveSelf()) found = boulder;
        }
        return found;
    }
};

TEST_F(BoulderTrapTest, RollsFasterWithEachLevel) {
    struct Case {
        int level;
        float speed;
    };
    // Both speeds fit a step of 0.25 a level: 5 + 9 * 0.25 = 7.25.
    for (const Case c : {Case{1, 5}, Case{10, 7.25f}}) {
        BoulderTrap& trap = Chute();
        trap.SetSpeed(c.level);
        trap.SpawnBoulder();
        BoulderObject* boulder = Rolling(trap);
        ASSERT_NE(boulder, nullptr);
        EXPECT_FLOAT_EQ(boulder->speed, c.speed);
        Frames(1);
        const float z = boulder->GetTransform().Position().z;
        Seconds(1);
        EXPECT_NEAR(boulder->GetTransform().Position().z - z, c.speed, 1e-3f) << "level " << c.level;
    }
}

TEST_F(BoulderTrapTest, RollsTheTemplatesWayNotTheChutes) {
    BoulderTrap& trap = Chute(90, 45);
    trap.SetSpeed(1);
    trap.SpawnBoulder();
    BoulderObject* boulder = Rolling(trap);
    ASSERT_NE(boulder, nullptr);
    Seconds(1);
    const Vec3 position = boulder->GetTransform().Position();
    // At 5 units a second, a yaw of 90 leads to x = 5 and z = 0. Adding the chute's 45 would turn
    // the path and move z away from 0.
    EXPECT_NEAR(position.x, 5, 0.15f);
    EXPECT_NEAR(position.z, 0, 1e-3f);
}

TEST_F(BoulderTrapTest, GoesBackToItsPoolAtTheFinishAndRollsAgain) {
    BoulderTrap& trap = Chute();
    trap.SetSpeed(1);
    Volume("Finish", {0, 1, 6}, {6, 2, 1});
    trap.SpawnBoulder();
    BoulderObject* boulder = Rolling(trap);
    ASSERT_NE(boulder, nullptr);
    ObjectPool<BoulderObject*>& pool = *trap.boulderPool->pool;

    // The boulder's centre is near z = 4 now and near 6.5 after the next wait, past the finish
    // centred at 6.
    Seconds(0.8f);  // front edge still short of the finish
    EXPECT_TRUE(boulder->Owner().ActiveSelf());
    Seconds(0.5f);
    EXPECT_FALSE(boulder->Owner().ActiveSelf());
    EXPECT_EQ(pool.CountInactive(), 1);

    trap.SpawnBoulder();
    EXPECT_EQ(Rolling(trap), boulder);
    // One boulder in total shows that the second spawn reused the first instead of creating
    // another.
    EXPECT_EQ(pool.CountAll(), 1);
    EXPECT_NEAR(boulder->GetTransform().Position().z, 0, 1e-4f);
}

TEST_F(BoulderTrapTest, WithoutAFinishItKeepsRolling) {
    BoulderTrap& trap = Chute();
    trap.SetSpeed(1);
    Volume("Untagged", {0, 1, 6}, {6, 2, 1});
    trap.SpawnBoulder();
    BoulderObject* boulder = Rolling(trap);
    Seconds(3);
    EXPECT_TRUE(boulder->Owner().ActiveSelf());
    // Three seconds at speed 5 reach about 15, far beyond the volume at 6.
    EXPECT_GT(boulder->GetTransform().Position().z, 14);
}

TEST_F(BoulderTrapTest, TheReleaseEventOfItsAnimationSpawnsOnePerCycle) {
    BoulderTrap& trap = Chute();
    trap.SetSpeed(10);  // 1.15 cycles a second
    Seconds(3);
    // 3 s at 1.15 cycles a second is 3.45 cycles, so three releases. With no finish placed, none
    // has gone back.
    EXPECT_EQ(trap.boulderPool->pool->CountActive(), 3);
}

TEST_F(BoulderTrapTest, ThePoolKeepsAtMostItsMaximum) {
    BoulderTrap& trap = Chute();
    ObjectPool<BoulderObject*>& pool = *trap.boulderPool->pool;
    std::vector<BoulderObject*> out;
    // All 26 are held at once, so none can be reused and the pool has to create one more than it
    // keeps.
    for (int i = 0; i < 26; ++i) out.push_back(pool.Get());
    for (BoulderObject* boulder : out) pool.Release(boulder);
    EXPECT_EQ(pool.CountInactive(), 25);
    Frames(1);
    int children = 0;
    for (std::size_t i = 0; i < trap.Owner().ChildCount(); ++i) {
        if (trap.Owner().Child(i).GetComponent<BoulderObject>()) ++children;
    }
    EXPECT_EQ(children, 25);  // the surplus was destroyed
}

}  // namespace
