/*
 * Checks the pieces a splat is built from: colour comparison in eight-bit RGB, the cache of tinted
 * decal materials that relies on such colours, and the timeline of one splat made without a pool.
 * The splat test steps a fresh engine to absolute game times and samples the decal's size and fade
 * factor between the switching points.
 */
#include "enemies/AssetManager.h"
#include "enemies/ColorExtensions.h"
#include "enemies/EnemyTemplates.h"
#include "enemies/SplatEffect.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Each channel is compared after scaling to 0..255: 0.2 gives 51, or hex 33, and 0.201 gives
// 51.255, which lands on 51 too, while 0.21 gives 53.55 and differs. Alpha takes no part.
TEST(ColorExtensionsTest, ColoursAreEqualWhenTheirEightBitRgbMatches) {
    const struct {
        Color a, b;
        bool equal;
    } cases[] = {
        {{0.2f, 0, 0, 1}, {0.201f, 0, 0, 1}, true},
        {{0.2f, 0, 0, 1}, {0.21f, 0, 0, 1}, false},
        {{1, 0, 0, 1}, {1, 0, 0, 0.5f}, true},
        {{0, 1, 1, 1}, {0, 1, 0.99f, 1}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ColorExtensions::IsEqualTo(c.a, c.b), c.equal) << ColorExtensions::ToHexRgb(c.a);
    EXPECT_EQ(ColorExtensions::ToHexRgb({0.2f, 0, 0, 1}), "330000");
}

TEST(AssetManagerTest, OneTintedMaterialPerStainAndEightBitColour) {
    Engine engine;
    AssetManager& assets = AssetManager::Instance();
    const MaterialRef red = assets.GetDecalMaterial("Splash_3", {1, 0, 0, 1});
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->texture, "Splash_3");
    EXPECT_EQ(red->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(assets.GetDecalMaterial("Splash_3", {1, 0, 0, 0.5f}), red);  // alpha does not count
    EXPECT_EQ(assets.GetDecalMaterial("Splash_3", {1, 0, 0, 0.5f})->color.a, 1);
    EXPECT_NE(assets.GetDecalMaterial("Splash_4", {1, 0, 0, 1}), red);
    EXPECT_NE(assets.GetDecalMaterial("Splash_3", {0, 1, 0, 1}), red);
    // Splash_3 in red, Splash_4 in red and Splash_3 in green; the half-transparent requests added
    // nothing. The exact count also needs the cache to start out empty.
    EXPECT_EQ(assets.Decals().size(), 3u);
}

TEST(SplatEffectTest, GrowsInStaysAndFadesAway) {
    Engine engine;
    RegisterEnemyTemplates(engine);
    GameObject* splat = engine.Instantiate("Effects/Splat", Vec3{1, 0.29f, 2}, Quat::Identity());
    ASSERT_NE(splat, nullptr);
    SplatEffect* effect = splat->GetComponent<SplatEffect>();
    effect->SetColor(MakeMaterial("Body", {0, 1, 0, 1}), {0, 1, 0, 1});
    // The splat destroys its own object at the end, so the raw pointer and the references into it
    // cannot be used for the last check.
    Ref<GameObject> ref(splat);
    Decal& decal = *effect->splatDecal;
    const Vec3 authored = decal.size;
    EXPECT_EQ(decal.material->color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(effect->particleSystem->trailColor, (Color{0, 1, 0, 1}));

    auto runTo = [&](double seconds) {
        while (engine.Clock().gameTime < seconds) engine.Step(1.0f / 60);
    };
    runTo(0.25);
    EXPECT_EQ(decal.size, authored);  // the grow tween waits 0.3 s
    // It grows: once under way it never drops back towards nothing, as a blink would.
    float largest = 0;
    while (engine.Clock().gameTime < 0.55) {
        engine.Step(1.0f / 60);
        // Skipped before largest is updated, so the size before the growth does not count as a
        // peak.
        if (engine.Clock().gameTime < 0.32) continue;
        largest = std::max(largest, decal.size.x);
        EXPECT_GT(decal.size.x, 0.6f * largest) << "at " << engine.Clock().gameTime << " s";
    }
    EXPECT_GE(decal.size.x, 0.8f);
    EXPECT_LE(decal.size.x, 1.1f);
    EXPECT_LE(largest, decal.size.x * 1.15f);  // at most a small overshoot
    // The fade runs from about 3.2 s to 3.7 s, so these times fall just before it, halfway through
    // it and just after it.
    runTo(3.15);
    EXPECT_FLOAT_EQ(decal.fadeFactor, 1);
    runTo(3.45);
    EXPECT_LT(decal.fadeFactor, 1);
    runTo(3.8);
    EXPECT_FALSE(ref);
}

}  // namespace
