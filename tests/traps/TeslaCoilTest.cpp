#include "traps/TeslaCoil.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/sdk/Haptics.h"
#include "support/HeapCounter.h"
#include "traps/LightningEffect.h"
#include "TrapScene.h"

#include <algorithm>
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
            auto* bolt = root.GetComponent<LightningEffect>();
            if (bolt && root.ActiveSelf() && !root.IsDestroyRequested()) bolts.push_back(bolt);  // not one kept for later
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
    Frames(10);  // and its template removes it soon after: back with its coil, switched off
    EXPECT_FALSE(bolt.Owner().ActiveInHierarchy());
    EXPECT_FALSE(line.Owner().ActiveInHierarchy());
    const std::vector<Collider*> near = PhysicsWorld::Of(engine).OverlapSphere(hit.GetTransform().Position(), 3);
    EXPECT_EQ(std::find(near.begin(), near.end(), bolt.sphereCollider.Get()), near.end()) << "its sphere is out of the world";
}

// A kept bolt struck again shows what a new one does: nothing of its last strike's colour, sphere,
// flash or place carries over.
TEST_F(TeslaCoilTest, AKeptBoltStrikesAgainAsIfNew) {
    struct Showing {
        const LightningEffect* bolt;
        Vec3 enemyAt;
        Color lineColor;
        Vec3 lineEnd;
        bool hitEnabled;
        Vec3 hitAt;
        bool flashOn;
        Vec3 flashAt;
        std::size_t sparks;
    };
    GameObject& enemy = Enemy({1, 0, 1});
    enemy.AddComponent<HitCounter>();
    const Vec3 spots[] = {{1, 0, 1}, {-1.2f, 0, 0.4f}, {0.3f, 0, -1.5f}};
    Coil(9);
    std::vector<Showing> showings;
    std::vector<const LightningEffect*> liveBefore;
    int framesSinceStrike = -1;
    while (Now() < 3) {
        Frames(1);
        // Elsewhere for the next strike, once this one's sphere has dealt its hit.
        if (framesSinceStrike >= 0 && ++framesSinceStrike == 8) enemy.GetTransform().SetPosition(spots[showings.size() % std::size(spots)]);
        std::vector<const LightningEffect*> live;
        for (const LightningEffect* bolt : Bolts()) {
            live.push_back(bolt);
            if (std::find(liveBefore.begin(), liveBefore.end(), bolt) != liveBefore.end()) continue;
            const LineRenderer& line = *bolt->lineRenderer;
            const GameObject& flash = *bolt->explodeFx;
            showings.push_back({bolt, enemy.GetTransform().Position(), line.startColor, line.positions.back(),
                                bolt->sphereCollider->Enabled(), bolt->sphereCollider->GetTransform().Position(),
                                flash.ActiveInHierarchy(), flash.GetTransform().Position(),
                                flash.GetComponent<ParticleSystem>()->Particles().size()});
            framesSinceStrike = 0;
        }
        liveBefore = live;
    }

    ASSERT_GE(showings.size(), 8u);
    std::size_t reused = 0;
    for (std::size_t i = 0; i < showings.size(); ++i) {
        const Showing& s = showings[i];
        for (std::size_t j = 0; j < i; ++j) reused += showings[j].bolt == s.bolt ? 1 : 0;
        SCOPED_TRACE(testing::Message() << "strike " << i);
        EXPECT_LT(s.lineColor.a, 0.5f * s.bolt->color.a);
        EXPECT_NEAR(s.lineColor.r, 1, 0.5f);  // from clear red, not from the last strike's blue
        EXPECT_EQ(s.lineEnd, s.enemyAt);
        EXPECT_TRUE(s.hitEnabled);
        EXPECT_EQ(s.hitAt, s.enemyAt);
        EXPECT_TRUE(s.flashOn);
        EXPECT_EQ(s.flashAt, s.enemyAt);
        EXPECT_EQ(s.sparks, showings[0].sparks);
    }
    EXPECT_GT(reused, 0u) << "no bolt was struck twice";
    Frames(6);
    EXPECT_EQ(enemy.GetComponent<HitCounter>()->hits, static_cast<int>(showings.size()));
}

// Once its bolts are kept, a coil striking over and over builds nothing: the line's points, fades
// and hit sphere all reuse what the last strike left.
TEST_F(TeslaCoilTest, StrikingWithKeptBoltsTakesNoHeapBlock) {
    Enemy({1, 0, 1});
    Coil(9);
    cues.reserve(1000);
    Seconds(2);  // bolts, tween slots and particle storage reach what steady strikes need
    const std::size_t strikesBefore = cues.size();
    const long long before = HeapCounter::Allocations();
    Seconds(2);
    EXPECT_EQ(HeapCounter::Allocations() - before, 0);
    EXPECT_GE(cues.size() - strikesBefore, 6u) << "the coil kept striking";
}

}  // namespace
