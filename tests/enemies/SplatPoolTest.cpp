/*
 * Runs pooled splats through simulated time and checks that a faded one comes back clean, drawn on
 * top and without heap use. The fixture owns one engine and one pool; Show takes a splat from the
 * pool and tints it, and RunFor steps the engine so that tweens, fades and particles move on. A
 * splat leaves the pool's care by fading: it goes inactive and is counted as kept, and the next
 * Show hands the same object out again. The last tests break that cycle by switching a splat off
 * early, by dropping the pool first, or by destroying a kept splat.
 */
#include "enemies/EnemyTemplates.h"
#include "enemies/SplatEffect.h"
#include "enemies/SplatPool.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/render/Decal.h"
#include "platform/render/MeshRenderer.h"
#include "support/HeapCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr double kLifetime = 3.8;  // stays 3 s, waits 0.2 s, fades 0.5 s

class SplatPoolTest : public testing::Test {
protected:
    // The pool member is already built when this body runs, so the templates only have to be
    // registered before the first Show.
    SplatPoolTest() { RegisterEnemyTemplates(engine); }

    void RunFor(double seconds) {
        // Stops on the first frame at or past the end, so a run can overshoot by up to a frame;
        // the checks below keep clear of the exact switching times for that reason.
        const double end = engine.Clock().gameTime + seconds;
        while (engine.Clock().gameTime < end) engine.Step(kFrame);
    }

    SplatEffect& Show(Vec3 at, Color color) {
        SplatEffect* splat = pool.Show(at);
        EXPECT_NE(splat, nullptr);
        splat->SetColor(MakeMaterial("Body", color), color);
        return *splat;
    }

    // Must stay above the pool, which is built with a reference to it and has to be destroyed
    // first.
    Engine engine;
    SplatPool pool{engine, "Effects/Splat"};
};

TEST_F(SplatPoolTest, AFadedSplatIsShownAgainWithNothingLeftFromItsLastShowing) {
    SplatEffect& first = Show({1, 0.29f, 2}, {1, 0, 0, 1});
    Decal& decal = *first.splatDecal;
    // Copied before any frame runs, because the grow tween later changes the decal's own size.
    const Vec3 authored = decal.size;
    RunFor(0.1);
    EXPECT_EQ(first.particleSystem->Particles().size(), 14u);
    RunFor(kLifetime);
    ASSERT_FALSE(first.Owner().ActiveSelf()) << "a faded splat goes back to its pool";
    EXPECT_EQ(pool.CountInactive(), 1);

    SplatEffect& again = Show({-3, 0.29f, 5}, {0, 0, 1, 1});
    ASSERT_EQ(&again, &first) << "the kept splat is reused";
    EXPECT_EQ(pool.CountAll(), 1);
    EXPECT_TRUE(again.Owner().ActiveSelf());
    EXPECT_EQ(again.Owner().Parent(), nullptr);
    EXPECT_EQ(again.GetTransform().Position(), (Vec3{-3, 0.29f, 5}));
    EXPECT_EQ(decal.size, authored) << "the stain starts small again, not at its last grown size";
    EXPECT_FLOAT_EQ(decal.fadeFactor, 1) << "and opaque, not faded out";
    EXPECT_EQ(decal.material->color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(again.particleSystem->trailColor, (Color{0, 0, 1, 1}));
    EXPECT_TRUE(again.particleSystem->Particles().empty());

    RunFor(0.1);
    EXPECT_EQ(again.particleSystem->Particles().size(), 14u) << "the burst plays again";
    EXPECT_EQ(decal.size, authored) << "the grow waits its 0.3 s again";
    RunFor(0.5);
    EXPECT_GE(decal.size.x, 0.8f);
    RunFor(2.3);  // 2.9 s into its second showing: the first showing's schedule would have faded it
    EXPECT_FLOAT_EQ(decal.fadeFactor, 1);
    EXPECT_TRUE(again.Owner().ActiveSelf());
    // Brings the second showing to 3.9 s, past the 3.7 s at which its fade ends.
    RunFor(1.0);
    EXPECT_FALSE(again.Owner().ActiveSelf());
}

// Frames are gathered root by root, so a reused stain must come after the ones shown before it.
TEST_F(SplatPoolTest, AReusedSplatIsDrawnOverTheStainsShownBeforeIt) {
    SplatEffect& oldest = Show({0, 0.29f, 0}, {1, 0, 0, 1});
    RunFor(0.5);
    SplatEffect& middle = Show({0.2f, 0.29f, 0}, {0, 1, 0, 1});
    RunFor(0.5);
    SplatEffect& newer = Show({0.4f, 0.29f, 0}, {0, 0, 1, 1});
    // Adds 2.9 s, so the ages are now 3.9 s, 3.4 s and 2.9 s: the oldest has gone back, the middle
    // one is fading but still active, and the newer one is fully opaque. Just one splat is free
    // for reuse while two stains remain to compare against.
    RunFor(kLifetime - 1.0 + 0.1);
    ASSERT_FALSE(oldest.Owner().ActiveSelf());
    SplatEffect& again = Show({0.1f, 0.29f, 0}, {1, 1, 0, 1});
    ASSERT_EQ(&again, &oldest);
    RunFor(0.1);

    std::vector<const Behaviour*> drawn;
    const Scene& scene = engine.CurrentScene();
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        for (const Behaviour* drawable : scene.Root(i).LiveDrawables()) drawn.push_back(drawable);
    }
    auto place = [&](const SplatEffect& splat) {
        const auto it = std::find(drawn.begin(), drawn.end(), splat.splatDecal.Get());
        EXPECT_NE(it, drawn.end());
        return it - drawn.begin();
    };
    EXPECT_LT(place(middle), place(newer));
    EXPECT_LT(place(newer), place(again)) << "the reused stain would be drawn under an older one";
    EXPECT_EQ(&scene.Root(scene.RootCount() - 1), &again.Owner());
}

TEST_F(SplatPoolTest, ASplatSwitchedOffMidwayCarriesNoTweenOrFadeIntoItsNextShowing) {
    SplatEffect& splat = Show({0, 0.29f, 0}, {1, 1, 0, 1});
    Decal& decal = *splat.splatDecal;
    const Vec3 authored = decal.size;
    RunFor(0.4);  // growing
    splat.Owner().SetActive(false);
    // The first showing would have started to fade at 3.2 s, and the clock has now passed 3.4 s.
    RunFor(3.0);  // past the old fade time, while off
    splat.Owner().SetActive(true);
    EXPECT_EQ(decal.size, authored);
    RunFor(0.2);
    EXPECT_EQ(decal.size, authored) << "the old grow tween is gone";
    // Now 2.7 s into the new showing, before its own fade is due; the last run takes it to 3.9 s,
    // when it must have gone.
    RunFor(2.5);
    EXPECT_FLOAT_EQ(decal.fadeFactor, 1) << "the old delayed fade is gone";
    RunFor(1.2);
    EXPECT_FALSE(splat.Owner().ActiveSelf());
}

TEST_F(SplatPoolTest, SteadyKillsTakeNoHeapBlockOnceThePoolHoldsEnough) {
    // Made outside the lambda so that creating a material does not count as an allocation of the
    // measured round.
    const MaterialRef body = MakeMaterial("Body", {0, 1, 0, 1});
    auto showMany = [&] {
        // The 20 splats start within little more than a second, less than one lifetime, so they
        // are all showing at once and the pool reaches its full size in the first round.
        for (int i = 0; i < 20; ++i) {
            if (SplatEffect* splat = pool.Show({static_cast<float>(i), 0.29f, 0})) splat->SetColor(body, {0, 1, 0, 1});
            RunFor(0.05);
        }
        RunFor(kLifetime);
    };
    showMany();  // the pool, the tween slots and the particle storage grow
    showMany();
    const int made = pool.CountAll();
    const long long before = HeapCounter::Allocations();
    showMany();
    EXPECT_EQ(HeapCounter::Allocations() - before, 0);
    EXPECT_EQ(pool.CountAll(), made);
}

TEST_F(SplatPoolTest, ASplatThatOutlivesItsPoolDestroysItselfWhenFaded) {
    auto shortLived = std::make_unique<SplatPool>(engine, "Effects/Splat");
    SplatEffect* splat = shortLived->Show({0, 0.29f, 0});
    ASSERT_NE(splat, nullptr);
    Ref<GameObject> object(splat->Owner());
    // With the pool gone there is nothing to return to, so the splat has to end its own object;
    // the Ref turns false once that has happened.
    shortLived.reset();
    RunFor(kLifetime);
    EXPECT_FALSE(object);
}

TEST_F(SplatPoolTest, AKeptSplatDestroyedElsewhereIsPassedOver) {
    SplatEffect& splat = Show({0, 0.29f, 0}, {1, 0, 0, 1});
    RunFor(kLifetime);
    ASSERT_EQ(pool.CountInactive(), 1);
    engine.Destroy(splat.Owner());
    // Lets the destruction go through before the pool is asked again; the splat reference must not
    // be used from here on.
    engine.Step(kFrame);
    SplatEffect* next = pool.Show({1, 0.29f, 1});
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->Owner().ActiveSelf());
}

}  // namespace
