#include "traps/TeslaCoil.h"

#include "platform/physics/Collider.h"
#include "platform/render/LineRenderer.h"
#include "platform/sdk/Haptics.h"
#include "traps/LightningEffect.h"
#include "TrapScene.h"

#include <vector>

namespace {

// Counts the "Axe" volumes that reach an enemy, the way an enemy takes its hits.
class HitCounter : public Behaviour {
public:
    int hits = 0;

protected:
    void OnTriggerEnter(const Collider& other) override {
        if (other.Owner().CompareTag("Axe")) ++hits;
    }
};

class TeslaCoilTest : public TrapScene {
protected:
    TeslaCoilTest() {
        previousObserver = Haptics::SetObserver([this](HapticCue cue) { cues.push_back(cue); });
    }
    ~TeslaCoilTest() override { Haptics::SetObserver(std::move(previousObserver)); }

    TeslaCoil& Coil(int level, Vec3 position = {}) {
        TeslaCoil& coil = PlaceTrap<TeslaCoil>("TeslaCoil", {}, position);
        coil.SetSpeed(level);
        return coil;
    }
    std::vector<LightningEffect*> Bolts() {
        std::vector<LightningEffect*> bolts;
        for (std::size_t i = 0; i < engine.CurrentScene().RootCount(); ++i) {
            GameObject& root = engine.CurrentScene().Root(i);
            if (auto* bolt = root.GetComponent<LightningEffect>(); bolt && !root.IsDestroyRequested()) bolts.push_back(bolt);
        }
        return bolts;
    }

    std::vector<HapticCue> cues;
    Haptics::Observer previousObserver;
};

TEST_F(TeslaCoilTest, ChecksFasterWithEachLevelDownToAQuarterSecond) {
    TeslaCoil& coil = PlaceTrap<TeslaCoil>("TeslaCoil");
    EXPECT_FLOAT_EQ(coil.Interval(), 4);  // until the first speed is set
    struct Case {
        int level;
        float interval;
    };
    for (const Case c : {Case{1, 1.8f}, Case{5, 1.0f}, Case{9, 0.25f}, Case{10, 0.25f}}) {
        coil.SetSpeed(c.level);
        EXPECT_NEAR(coil.Interval(), c.interval, 1e-6f) << "level " << c.level;
    }
}

TEST_F(TeslaCoilTest, ReachIsByColliderOverlapNotByCentre) {
    struct Case {
        float distance;  // of the enemy's centre
        float radius;
        bool struck;
    };
    const Case cases[] = {{2.3f, 0.45f, true}, {2.6f, 0.45f, false}, {1.0f, 0.45f, true}, {2.8f, 1.0f, true}};
    float x = 0;
    for (const Case& c : cases) {
        Coil(9, {x, 0, 0});
        Enemy({x + c.distance, 0, 0}, c.radius);
        x += 100;
    }
    Seconds(0.3f);  // one check each
    std::vector<LightningEffect*> bolts = Bolts();
    std::vector<bool> struck(std::size(cases), false);
    for (LightningEffect* bolt : bolts) struck[static_cast<std::size_t>(std::lround(bolt->GetTransform().Position().x / 100))] = true;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(struck[i], cases[i].struck) << "enemy at " << cases[i].distance << " with radius " << cases[i].radius;
    }
}

TEST_F(TeslaCoilTest, StrikesOnlyTheFirstEnemyTheQueryFinds) {
    GameObject& first = Enemy({1.5f, 0, 0});
    GameObject& second = Enemy({-0.5f, 0, 0.5f});  // nearer, but joined the world later
    first.AddComponent<HitCounter>();
    second.AddComponent<HitCounter>();
    Coil(9);
    Seconds(0.26f);

    std::vector<LightningEffect*> bolts = Bolts();
    ASSERT_EQ(bolts.size(), 1u);
    const LineRenderer& line = *bolts[0]->lineRenderer;
    ASSERT_EQ(line.positions.size(), 2u);
    EXPECT_EQ(line.positions[0], (Vec3{0, TeslaCoil::kBoltHeight, 0}));
    EXPECT_EQ(line.positions[1], first.GetTransform().Position());
    EXPECT_EQ(Plays("LightningShot"), 1);
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0], HapticCue::LightImpact);

    Frames(2);
    EXPECT_EQ(first.GetComponent<HitCounter>()->hits, 1);
    EXPECT_EQ(second.GetComponent<HitCounter>()->hits, 0);
}

TEST_F(TeslaCoilTest, AnEmptyCheckStillWaitsAFullInterval) {
    Coil(1);  // checks every 1.8 s
    Seconds(1.9f);
    EXPECT_TRUE(Bolts().empty());
    Enemy({1, 0, 0});
    Seconds(1.6f);  // 3.5 s: the second check is not due yet
    EXPECT_TRUE(Bolts().empty());
    EXPECT_EQ(Plays("LightningShot"), 0);
    Seconds(0.2f);
    EXPECT_EQ(Bolts().size(), 1u);
}

TEST_F(TeslaCoilTest, TheBoltFlashesStrikesForATenthOfASecondAndGoes) {
    GameObject& enemy = Enemy({1, 0, 1});
    enemy.AddComponent<HitCounter>();
    Coil(9);
    while (Bolts().empty() && Now() < 1) Frames(1);
    ASSERT_EQ(Bolts().size(), 1u);
    LightningEffect& bolt = *Bolts()[0];
    const LineRenderer& line = *bolt.lineRenderer;
    GameObject& hit = bolt.sphereCollider->Owner();
    EXPECT_EQ(hit.GetTransform().Position(), enemy.GetTransform().Position());
    EXPECT_TRUE(bolt.explodeFx->ActiveSelf());
    EXPECT_EQ(bolt.explodeFx->GetTransform().Position(), enemy.GetTransform().Position());
    EXPECT_LT(line.startColor.a, 0.5f * bolt.color.a);  // fading in from nothing

    Frames(6);  // just past 0.1 s: fully shown, and the damaging sphere is gone
    EXPECT_EQ(line.startColor, bolt.color);
    EXPECT_EQ(line.endColor, bolt.color);
    EXPECT_FALSE(bolt.sphereCollider->Enabled());
    EXPECT_EQ(enemy.GetComponent<HitCounter>()->hits, 1);

    Frames(9);  // 0.3 s: fading
    EXPECT_LT(line.startColor.a, bolt.color.a);
    EXPECT_GT(line.startColor.a, 0);
    Frames(11);  // past 0.5 s: faded out
    EXPECT_FLOAT_EQ(line.startColor.a, 0);
    EXPECT_NEAR(line.startColor.r, 1, 1e-6f);
    Ref<LightningEffect> gone = &bolt;
    Frames(10);  // and its template removes it soon after
    EXPECT_FALSE(gone);
}

}  // namespace
