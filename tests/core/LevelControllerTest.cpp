/*
 * Starts a game scene for each check and drives its level controller, then reads the outcome from
 * the traps, the gate and the traces that effects leave behind. Nothing is drawn or heard: effects
 * show up as root objects of the scene, one-shot counts in the null audio backend, haptic cues
 * passed to an observer and lines in a log capture. StartGame has to come first, since the
 * controller, the level and the engine's scene are reached through it. Sound counts are compared
 * before and after a call, while tweens and boulders need engine time to pass.
 */
#include "GameSceneFixture.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/sdk/Haptics.h"
#include "traps/BoulderPool.h"
#include "traps/BoulderTrap.h"

#include <algorithm>

namespace {

class LevelControllerTest : public GameSceneFixture {
protected:
    LevelController& Level() const { return *Controller()->Level; }

    // Reads each owner's own switch, so a parent that is off would not lower the count.
    int ActiveSlots() const {
        const auto& traps = Level().traps;
        return static_cast<int>(std::count_if(traps.begin(), traps.end(), [](const Ref<TrapController>& t) {
            return t->Owner().ActiveSelf();
        }));
    }
    // Looks at root objects alone; an effect parented below another object would not be counted.
    int RootsNamed(const std::string& name) const {
        int count = 0;
        for (std::size_t i = 0; i < engine->CurrentScene().RootCount(); ++i) {
            count += engine->CurrentScene().Root(i).Name() == name;
        }
        return count;
    }
    // Casting to a reference throws when another backend is in use, so a wrong setup ends the test
    // rather than giving a count of zero.
    int Plays(const char* clip) const {
        auto& backend = dynamic_cast<NullAudioBackend&>(AudioDevice::Of(*engine).Backend());
        return backend.OneShotCount(clip);
    }
    // Matches whole lines exactly, so a longer line that merely contains the text is not counted.
    static int Lines(const LogCapture& log, const std::string& text) {
        return static_cast<int>(std::count(log.lines.begin(), log.lines.end(), text));
    }
};

TEST_F(LevelControllerTest, BuyingSlotsSwitchesThemOnWithEffectsAndOneSync) {
    StartGame();
    ASSERT_GE(Level().MaxTrap(), 3);
    // One slot is on from the start, so level 3 switches on 3 - 1 = 2 more: hence two effects and
    // two cues below.
    EXPECT_EQ(ActiveSlots(), 1);
    int lightCues = 0;
    const auto previous = Haptics::SetObserver([&](HapticCue cue) { lightCues += cue == HapticCue::LightImpact; });
    LogCapture log;
    const int poofsBefore = Plays("Poof");
    Level().SetTrapLevel(3, true);
    // The observer holds a reference to the local lightCues, so the former one goes back before
    // that variable ends.
    Haptics::SetObserver(previous);
    EXPECT_EQ(ActiveSlots(), 3);
    EXPECT_EQ(Plays("Poof") - poofsBefore, 1);  // the same sound twice in one frame plays once
    EXPECT_EQ(RootsNamed("TrapSpawnFx"), 2);
    EXPECT_EQ(lightCues, 2);
    EXPECT_EQ(Lines(log, "Sync traps"), 1);
}

TEST_F(LevelControllerTest, SlotsAreNeverSwitchedOffAndEveryCallSyncs) {
    StartGame([](GameData& d) { d.TrapLevel = 4; });
    EXPECT_EQ(ActiveSlots(), 4);
    LogCapture log;
    // A level below the four slots already on: it must leave them on and still log its sync.
    Level().SetTrapLevel(2, false);
    EXPECT_EQ(ActiveSlots(), 4);
    EXPECT_EQ(Lines(log, "Sync traps"), 1);
    EXPECT_EQ(RootsNamed("TrapSpawnFx"), 0);
    Level().SetTrapLevel(99, false);  // past the last slot: all on, nothing else
    EXPECT_EQ(ActiveSlots(), Level().MaxTrap());
}

TEST_F(LevelControllerTest, SpeedReachesEveryTrapButEffectsOnlyTheActiveOnes) {
    StartGame([](GameData& d) { d.TrapLevel = 2; });
    const int lightningBefore = Plays("Lightning");
    Level().SetSpeedLevel(4, true);
    // Slots that are off take the speed level too, while the two active ones account for the two
    // effects.
    for (const Ref<TrapController>& trap : Level().traps) EXPECT_EQ(trap->SpeedLevel(), 4);
    EXPECT_EQ(RootsNamed("SpeedUpgradeFx"), 2);
    EXPECT_EQ(Plays("Lightning") - lightningBefore, 1);
    EXPECT_EQ(Level().MaxSpeedLevel(), 10);
}

TEST_F(LevelControllerTest, TheGateGrowsInAndShrinksAway) {
    StartGame();
    GameObject& gate = *Level().gateX2;
    EXPECT_FALSE(gate.ActiveSelf());
    Level().ToggleGateX2(true);
    EXPECT_TRUE(gate.ActiveSelf());
    // No frame has run since the toggle, so the gate must be switched on at scale zero, not flash
    // at full size first.
    EXPECT_FLOAT_EQ(gate.GetTransform().LocalScale().x, 0);
    RunSeconds(0.35);
    EXPECT_NEAR(gate.GetTransform().LocalScale().x, Level().GateDefaultScale(), 1e-4);
    Level().ToggleGateX2(false);
    // The shrink is still running after 0.2 s and over by 0.35 s; the gate has to stay on until
    // then or it would vanish mid-shrink.
    RunSeconds(0.2);
    EXPECT_TRUE(gate.ActiveSelf());
    RunSeconds(0.15);
    EXPECT_FALSE(gate.ActiveSelf());
}

TEST_F(LevelControllerTest, TheGateShownAgainWhileShrinkingStaysShown) {
    StartGame();
    GameObject& gate = *Level().gateX2;
    Level().ToggleGateX2(true);
    RunSeconds(0.35);
    Level().ToggleGateX2(false);
    RunSeconds(0.1);
    Level().ToggleGateX2(true);  // a new boost before the shrink is done
    // Long enough for the interrupted shrink to have ended too, so a switch-off left over from it
    // would show here.
    RunSeconds(0.5);
    EXPECT_TRUE(gate.ActiveSelf());
    EXPECT_NEAR(gate.GetTransform().LocalScale().x, Level().GateDefaultScale(), 1e-4);
}

TEST_F(LevelControllerTest, TheSpawnerGetsTheLevelsSpawnPoint) {
    StartGame();
    const Vec3 marker = Level().enemySpawnPoint->GetTransform().Position();
    EXPECT_EQ(Spawner()->SpawnPoint(), marker);
}

}  // namespace

namespace {

// Boulders roll along a stored direction, so a level that points them off the lane would send them
// into the field for ever (they only come back at "Finish").
TEST_F(LevelControllerTest, EveryLevelsBouldersRollToTheFinish) {
    for (int stage = 1; stage <= LevelData::kLevelCount; ++stage) {
        StartGame([stage](GameData& d) {
            d.Stage = stage;
            d.TrapLevel = 99;
            d.SpeedLevel = 10;
        });
        // Refilled for each stage, because these pointers belong to the scene that StartGame has
        // just built.
        std::vector<BoulderTrap*> chutes;
        for (const Ref<TrapController>& trap : Level().traps) {
            if (auto* chute = dynamic_cast<BoulderTrap*>(trap.Get())) chutes.push_back(chute);
        }
        if (chutes.empty()) continue;
        SCOPED_TRACE(stage);
        std::vector<int> mostKept(chutes.size(), 0);
        // 25 × 30 = 750 frames of 1/30 s, which is 25 seconds of play.
        for (int frame = 0; frame < 25 * 30; ++frame) {
            engine->Step(1.0f / 30);
            for (std::size_t i = 0; i < chutes.size(); ++i) {
                // Keeps the peak, since a boulder that came back may be rolling again when the run
                // ends.
                mostKept[i] = std::max(mostKept[i], chutes[i]->boulderPool->pool->CountInactive());
            }
        }
        for (std::size_t i = 0; i < chutes.size(); ++i) {
            const auto& pool = *chutes[i]->boulderPool->pool;
            EXPECT_GT(pool.CountAll(), 0) << "the chute never fired";
            EXPECT_GT(mostKept[i], 0) << "no boulder came back from the finish";
            // A boulder that stays out cannot be reused, so each further shot would make the pool
            // create another and push the total up.
            EXPECT_LE(pool.CountAll(), 10) << "boulders are being lost";
        }
    }
}

}  // namespace
