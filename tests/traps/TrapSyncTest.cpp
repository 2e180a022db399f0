#include "traps/AnimatedTrap.h"
#include "traps/BoulderPool.h"
#include "traps/BoulderTrap.h"
#include "traps/CannonBall.h"
#include "traps/CannonTrap.h"
#include "traps/TrapManager.h"

#include "TrapScene.h"

#include <gmock/gmock.h>

#include <functional>
#include <vector>

namespace {

using testing::ElementsAre;

// A predecessor that reports a chosen phase.
struct FixedPhase : TrapController {
    explicit FixedPhase(float value) : value(value) {}
    void SyncWithPrevious(const TrapController&) override {}
    float GetTransformValue() const override { return value; }
    std::string_view Kind() const override { return "FixedPhase"; }
    float value;
};

// Puts an animated trap at `motionTime` the way a sync would.
void Prime(AnimatedTrap& trap, float motionTime) { trap.SyncWithPrevious(FixedPhase(motionTime - trap.timeOffsetBetweenTraps)); }

// A row of bare hammer traps under one manager: the smallest scene a sync walk needs.
class TrapSyncTest : public TrapScene {
protected:
    std::vector<HammerTrap*> Row(int count) {
        std::vector<HammerTrap*> row;
        for (int i = 0; i < count; ++i) {
            HammerTrap& trap = engine.CreateObject("Hammer_" + std::to_string(i)).AddComponent<HammerTrap>();
            manager.traps.emplace_back(&trap);
            row.push_back(&trap);
        }
        return row;
    }
    TrapManager& manager = engine.CreateObject("Traps").AddComponent<TrapManager>();
};

TEST_F(TrapSyncTest, OneTrapOnlyWritesTheHeading) {
    Row(1);
    manager.SyncTraps();
    EXPECT_THAT(log.lines, ElementsAre("Sync traps"));
}

TEST_F(TrapSyncTest, OffsetsAddUpAlongTheChainAndAnInactiveTrapStillLeads) {
    std::vector<HammerTrap*> row = Row(5);
    Prime(*row[0], 1.0f);
    Prime(*row[3], 2.5f);
    row[3]->Owner().SetActive(false);

    manager.SyncTraps();

    EXPECT_FLOAT_EQ(row[0]->MotionTime(), 1.0f);  // the head is never synced
    EXPECT_FLOAT_EQ(row[1]->MotionTime(), 1.1f);
    EXPECT_FLOAT_EQ(row[2]->MotionTime(), 1.2f);
    EXPECT_FLOAT_EQ(row[3]->MotionTime(), 2.5f);  // switched off: skipped
    EXPECT_FLOAT_EQ(row[4]->MotionTime(), 2.6f);  // but it still reported to the next one
}

TEST_F(TrapSyncTest, OnlyTheTrapsOwnFlagCounts) {
    std::vector<HammerTrap*> row = Row(2);
    GameObject& parent = engine.CreateObject("Off");
    parent.SetActive(false);
    row[1]->Owner().SetParent(&parent);
    Prime(*row[0], 1.0f);

    manager.SyncTraps();

    EXPECT_FLOAT_EQ(row[1]->MotionTime(), 1.1f);
}

TEST_F(TrapSyncTest, AnOverriddenOrderIgnoresTheLaneOrder) {
    std::vector<HammerTrap*> row = Row(3);
    Prime(*row[2], 3.0f);
    Prime(*row[1], 0.5f);
    manager.overrideSyncOrder = true;
    manager.trapSyncOrder = {row[2], row[0]};

    manager.SyncTraps();

    EXPECT_FLOAT_EQ(row[0]->MotionTime(), 3.1f);
    EXPECT_FLOAT_EQ(row[1]->MotionTime(), 0.5f);  // in the lane order only
}

TEST(AnimatedTrapSpeedTest, SpeedGrowsByATenthPerLevel) {
    struct Case {
        int level;
        float speed;
    };
    HammerTrap trap;
    for (const Case c : {Case{1, 0.25f}, Case{2, 0.35f}, Case{10, 1.15f}}) {
        trap.SetSpeed(c.level);
        EXPECT_NEAR(trap.Speed(), c.speed, 1e-6f) << "level " << c.level;
        EXPECT_EQ(trap.SpeedLevel(), c.level);
    }
}

// Two traps of a firing kind from their templates in one chain at top speed (1.15 cycles a second,
// one shot or release half-way through each). The leader is put three cycles ahead while the
// follower runs from 0, as after a follower's restart; a slot purchase then syncs the chain.
class SyncJumpTest : public TrapScene {
protected:
    void ExpectNoBurst(std::string_view kind, const std::function<int()>& shots) {
        auto& leader = PlaceTrap<AnimatedTrap>(kind);
        auto& follower = PlaceTrap<AnimatedTrap>(kind, nlohmann::json::object(), {4, 0, 0});
        TrapManager& manager = engine.CreateObject("Traps").AddComponent<TrapManager>();
        manager.traps = {Ref<TrapController>(&leader), Ref<TrapController>(&follower)};
        for (AnimatedTrap* trap : {&leader, &follower}) trap->SetSpeed(10);
        Prime(leader, 3.0f);
        Frames(1);
        EXPECT_EQ(shots(), 0) << "putting the leader ahead is a sync as well";

        manager.SyncTraps();  // the follower jumps from about 0 to 3.1 past three releases
        Frames(1);
        EXPECT_NEAR(follower.MotionTime(), leader.MotionTime() + 0.1f, 1e-5f);
        EXPECT_EQ(shots(), 0);
        // Time passing still fires: each passes 3.5 within the next second, then restarts at 4.
        Seconds(1);
        EXPECT_EQ(shots(), 2);
    }
};

TEST_F(SyncJumpTest, AChainOfTwoCannonsFiresNoBallsForTheCyclesASyncSkips) {
    ExpectNoBurst("CannonTrap", [this] {
        int balls = 0;
        for (std::size_t i = 0; i < engine.CurrentScene().RootCount(); ++i) {
            balls += engine.CurrentScene().Root(i).GetComponent<CannonBall>() != nullptr;
        }
        return balls;
    });
}

TEST_F(SyncJumpTest, AChainOfTwoBoulderChutesReleasesNoBouldersForTheCyclesASyncSkips) {
    ExpectNoBurst("BoulderTrap", [this] {
        int boulders = 0;
        for (std::size_t i = 0; i < engine.CurrentScene().RootCount(); ++i) {
            if (auto* chute = engine.CurrentScene().Root(i).GetComponentInChildren<BoulderTrap>()) {
                boulders += chute->boulderPool->pool->CountActive();
            }
        }
        return boulders;
    });
}

// A hammer from its template, so the animator really reads the motion time.
class AnimatedTrapCycleTest : public TrapScene {
protected:
    HammerTrap& hammer = PlaceTrap<HammerTrap>("HammerTrap", {{"timeOffset", 0.5}});
};

TEST_F(AnimatedTrapCycleTest, AnimatorSeesTheMotionTimePlusTheOffset) {
    hammer.SetSpeed(1);
    Frames(10);
    EXPECT_NEAR(hammer.MotionTime(), 10 * kStep * 0.25f, 1e-5f);
    EXPECT_NEAR(hammer.animator->GetFloat("Time"), hammer.MotionTime() + 0.5f, 1e-5f);
}

TEST_F(AnimatedTrapCycleTest, RestartsHardAtTheEndOfTheCycle) {
    struct Case {
        int level;
        float period;  // 4 / speed
    };
    for (const Case c : {Case{1, 16.0f}, Case{10, 4 / 1.15f}}) {
        hammer.SetSpeed(c.level);
        Prime(hammer, 0);
        int frames = 0;
        float previous = 0;
        while (hammer.MotionTime() >= previous && frames < 2000) {
            previous = hammer.MotionTime();
            Frames(1);
            ++frames;
        }
        EXPECT_NEAR(static_cast<float>(frames) * kStep, c.period, kStep) << "level " << c.level;
        // The overshoot is dropped, and the animator saw the value past the end in that frame.
        EXPECT_EQ(hammer.MotionTime(), 0.0f);
        EXPECT_GT(hammer.animator->GetFloat("Time") - 0.5f, hammer.maxMotionTime);
    }
}

TEST_F(AnimatedTrapCycleTest, AFollowerSyncedPastTheEndRestartsOnItsNextFrame) {
    hammer.SetSpeed(1);
    hammer.SyncWithPrevious(FixedPhase(3.95f));
    EXPECT_FLOAT_EQ(hammer.GetTransformValue(), 4.05f);
    Frames(1);
    EXPECT_EQ(hammer.MotionTime(), 0.0f);
    Frames(1);
    EXPECT_NEAR(hammer.animator->GetFloat("Time"), 0.5f + kStep * 0.25f, 1e-6f);
}

}  // namespace
