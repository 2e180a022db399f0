/*
 * Checks how a flame trap alternates between rest and burning, how a sync shifts that rhythm, and
 * which slot values it refuses. The timing tests step the engine frame by frame and record when
 * the active state flips, so expected times carry a tolerance of one and a half steps. The
 * remaining tests read the trap's fields straight after a call.
 */
#include "traps/FlameTrap.h"
#include "traps/TeslaCoil.h"

#include "platform/render/ParticleSystem.h"
#include "TrapScene.h"

#include <vector>

namespace {

class FlameTrapTest : public TrapScene {
protected:
    // Frame times at which the flame switched, over `seconds` from now.
    std::vector<float> Switches(FlameTrap& flame, float seconds) {
        std::vector<float> times;
        bool state = flame.IsActive();
        // Rounded, not truncated: a quotient such as 1.6 / 0.02 can land just under 80 in floating
        // point and would lose a frame.
        const int frames = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (flame.IsActive() != state) {
                state = flame.IsActive();
                times.push_back(Now());
            }
        }
        return times;
    }
    // True when all jets emit and the collider is on; a flame without jets never counts as
    // burning. False does not tell which part is off.
    static bool Burning(const FlameTrap& flame) {
        bool emitting = !flame.particles.empty();
        for (const Ref<ParticleSystem>& system : flame.particles) emitting = emitting && system->IsEmitting();
        return emitting && flame.boxCollider->Enabled();
    }
};

TEST_F(FlameTrapTest, RestsLessWithEachSpeedLevel) {
    FlameTrap& flame = PlaceTrap<FlameTrap>("FlameTrap");
    flame.SetSpeed(1);
    EXPECT_FLOAT_EQ(flame.inactiveTime, 3.75f);
    flame.SetSpeed(10);
    EXPECT_FLOAT_EQ(flame.inactiveTime, 1.5f);
    EXPECT_FLOAT_EQ(flame.activeTime, 1);
}

TEST_F(FlameTrapTest, ADelayShortensOnlyTheFirstRestAfterASync) {
    FlameTrap& leader = PlaceTrap<FlameTrap>("FlameTrap");
    leader.delay = 0.25f;
    FlameTrap& flame = PlaceTrap<FlameTrap>("FlameTrap", {{"activeTime", 1}});
    flame.SetSpeed(1);  // rests 3.75 s
    // The sync comes 0.2 s into a rest, so a rest still counted from the start would end too early
    // for the tolerance below.
    Frames(10);
    const float syncTime = Now();

    flame.SyncWithPrevious(leader);
    EXPECT_FLOAT_EQ(flame.delay, 0.5f);
    EXPECT_FALSE(flame.IsActive());
    EXPECT_TRUE(log.Contains("Sync with previous"));

    const std::vector<float> switches = Switches(flame, 12);
    ASSERT_GE(switches.size(), 4u);
    // On at T + 3.75 - 0.5, off a second later, then the plain rhythm; each on the first frame past.
    EXPECT_NEAR(switches[0], syncTime + 3.25f, kStep * 1.5f);
    EXPECT_NEAR(switches[1] - switches[0], 1, kStep * 1.5f);
    EXPECT_NEAR(switches[2] - switches[1], 3.75f, kStep * 1.5f);
    EXPECT_NEAR(switches[3] - switches[2], 1, kStep * 1.5f);
}

TEST_F(FlameTrapTest, BurningSwitchesTheJetsAndTheVolumeTogether) {
    FlameTrap& flame = PlaceTrap<FlameTrap>("FlameTrap");
    flame.SetSpeed(10);
    EXPECT_FALSE(Burning(flame));  // as built, until the first switch
    // At level 10 the rest is 1.5 s, so 1.6 s holds the switch on and nothing more. The flame then
    // burns until about 2.5 s, which the next call runs past.
    std::vector<float> switches = Switches(flame, 1.6f);
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_TRUE(Burning(flame));
    Switches(flame, 1);
    EXPECT_FALSE(flame.IsActive());
    EXPECT_FALSE(Burning(flame));
    EXPECT_FALSE(flame.boxCollider->Enabled());
}

TEST_F(FlameTrapTest, FollowingATeslaCoilTakesTheCoilsDelay) {
    TeslaCoil& coil = PlaceTrap<TeslaCoil>("TeslaCoil");
    TeslaCoil& before = PlaceTrap<TeslaCoil>("TeslaCoil");
    coil.SyncWithPrevious(before);  // the coil's delay is now 1
    FlameTrap& flame = PlaceTrap<FlameTrap>("FlameTrap");

    flame.SyncWithPrevious(coil);

    EXPECT_FLOAT_EQ(flame.GetTransformValue(), 1.25f);
}

TEST_F(FlameTrapTest, BadSlotValuesAreRefused) {
    for (const nlohmann::json& slot : {nlohmann::json{{"activeTime", 0}}, nlohmann::json{{"delay", -1}}}) {
        GameObject* object = engine.Instantiate("Traps/FlameTrap");
        EXPECT_THROW(object->GetComponent<FlameTrap>()->ReadAuthored(DataReader(slot, "Levels/Test.json")), DataError)
            << slot.dump();
    }
}

}  // namespace
