/*
 * Runs a UI particle emitter and an attractor in a real engine at 60 steps a second and checks
 * birth, drag, expiry, arrival and drawing. Hud builds the scene and is used both as a fixture
 * base and as a plain local, so a table of cases can have a new scene per row. Particles emitted
 * by the system are pulled in by the attractor, whose listener writes the game time of each
 * landing into a shared list. Tests emit, run some frames, then compare that list with the
 * particles still alive; the drawing test sets particle state by hand and runs no frames.
 */
#include "platform/ui/UiParticleSystem.h"

#include "platform/engine/Engine.h"
#include "platform/render/ui/DrawList2D.h"
#include "platform/render/ui/UiTestFont.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvasLayer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60;

// An emitter and an attractor on a HUD canvas, both pinned by their top-left corner.
struct Hud {
    // Members initialise in declaration order, and the order carries dependencies: the canvas
    // needs the engine, the pinned objects need the canvas as parent, and the attractor takes the
    // emitter as its system.
    Engine engine;
    UiSystem& ui = engine.CreateObject("Ui").AddComponent<UiSystem>();
    GameObject& canvas = MakeCanvas();
    // The centre is (540, 1500), the spot particles start from; the attractor's centre is (100,
    // 100), up and to the left.
    UiParticleSystem& burst = Pinned("Burst", {490, 1450, 100, 100}).AddComponent<UiParticleSystem>();
    UiParticleAttractor& attractor = MakeAttractor({60, 60, 80, 80});
    std::vector<double> arrivals;  // game time of each report

    GameObject& MakeCanvas() {
        GameObject& object = engine.CreateObject("Hud");
        object.AddComponent<UiCanvasLayer>();
        return object;
    }
    GameObject& Pinned(const std::string& name, UiRect rect) {
        GameObject& object = engine.CreateObject(name, &canvas);
        RectTransform& transform = object.AddComponent<RectTransform>();
        transform.anchorMin = transform.anchorMax = transform.pivot = {0, 0};
        transform.anchoredPosition = {rect.x, rect.y};
        transform.sizeDelta = {rect.width, rect.height};
        return object;
    }
    UiParticleAttractor& MakeAttractor(UiRect rect) {
        UiParticleAttractor& made = Pinned("Counter", rect).AddComponent<UiParticleAttractor>();
        made.system = burst;
        // Holds this Hud's address, so a Hud must stay where it was built. The listener runs only
        // while the engine does, by which time the list declared after the attractor exists.
        made.AddListener([this] { arrivals.push_back(engine.Clock().gameTime); });
        return made;
    }
    // Adding a half before truncating rounds to the nearest whole frame: 0.55 s gives 33 frames
    // even if the division lands slightly below.
    void RunFor(float seconds) { engine.Run(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }
};

class UiParticleSystemTest : public testing::Test, public Hud {};

TEST_F(UiParticleSystemTest, EmitsFromTheRectCentreWithinTheAuthoredRanges) {
    // Anchored to the bottom edge of a taller screen: the centre depends on the live screen.
    ui.SetScreen(UiCanvas::ForDrawable(1080, 2160));
    RectTransform& rect = *burst.Owner().GetComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = {0.5f, 1};
    rect.pivot = {0.5f, 0.5f};
    rect.anchoredPosition = {0, -200};
    burst.speedRange = {300, 700};
    burst.sizeRange = {20, 36};
    burst.lifetime = 2;

    burst.Emit(50);
    // Zero and negative counts must add nothing, so the total stays at 50.
    burst.Emit(0);
    burst.Emit(-3);
    ASSERT_EQ(burst.Particles().size(), 50u);
    float smallest = 1e9f, largest = 0;
    for (const UiParticleSystem::Particle& p : burst.Particles()) {
        // Half of 1080 is 540, and 200 above the bottom edge at 2160 is 1960.
        EXPECT_FLOAT_EQ(p.position.x, 540);
        EXPECT_FLOAT_EQ(p.position.y, 1960);
        // The length is recomputed from the components, so rounding may put it a hair outside the
        // range.
        EXPECT_GE(p.velocity.Length(), 300 - 0.01f);
        EXPECT_LE(p.velocity.Length(), 700 + 0.01f);
        EXPECT_GE(p.size, 20);
        EXPECT_LE(p.size, 36);
        EXPECT_FLOAT_EQ(p.lifetime, 2);
        smallest = std::min(smallest, p.velocity.x);
        largest = std::max(largest, p.velocity.x);
    }
    EXPECT_LT(smallest, 0) << "directions spread all round";
    EXPECT_GT(largest, 0);
}

TEST_F(UiParticleSystemTest, UnattractedParticlesSlowDownAndExpireOnGameTime) {
    // With no pull, only drag and lifetime act on the particles.
    attractor.SetEnabled(false);
    burst.lifetime = 1;
    burst.Emit(10);
    const float startSpeed = burst.Particles()[0].velocity.Length();

    engine.SetTimeScale(0);
    // Twice the lifetime of 1 s, so particles ageing on unscaled time would be gone by now.
    RunFor(2);
    ASSERT_EQ(burst.Particles().size(), 10u) << "paused game time holds them";
    EXPECT_FLOAT_EQ(burst.Particles()[0].age, 0);
    EXPECT_FLOAT_EQ(burst.Particles()[0].position.x, 540);

    engine.SetTimeScale(1);
    RunFor(0.5f);
    ASSERT_EQ(burst.Particles().size(), 10u);
    // Exponential decay at that rate would leave about e^-1.5, or 0.22, of the speed, well under
    // the half allowed.
    EXPECT_LT(burst.Particles()[0].velocity.Length(), startSpeed * 0.5f) << "drag 3/s over half a second";
    // Brings the unpaused time to 1.05 s, three frames past the lifetime; the paused two seconds
    // must not count.
    RunFor(0.55f);
    EXPECT_TRUE(burst.Particles().empty());
}

// However the particles are flung, every one lands once, and by 1.5 s after its emission (before
// it would fade when it lives shorter than that).
TEST(UiParticleAttractor, EveryEmittedParticleArrivesOnceInBoundedTime) {
    struct Case {
        std::string name;
        std::function<void(Hud&)> setUp;
        // Seconds from emission to the latest allowed landing. For the short-lived row it is 0.6 *
        // 0.8 = 0.48, the moment the last fifth of life begins.
        float arriveBy;
    };
    const std::vector<Case> cases = {
        {"defaults, attractor in the far corner", [](Hud&) {}, 1.5f},
        {"attractor on the emitter",
         [](Hud& t) { t.attractor.Owner().GetComponent<RectTransform>()->anchoredPosition = {500, 1460}; },
         1.5f},
        {"flung hard with no drag",
         [](Hud& t) {
             t.burst.speedRange = {3000, 3000};
             t.burst.drag = 0;
         },
         1.5f},
        {"weak pull", [](Hud& t) { t.attractor.pull = 50; }, 1.5f},
        {"late pull", [](Hud& t) { t.attractor.delay = 1.2f; }, 1.5f},
        {"short-lived particles", [](Hud& t) { t.burst.lifetime = 0.6f; }, 0.6f * 0.8f},
    };
    for (const Case& c : cases) {
        Hud t;
        c.setUp(t);
        t.engine.Step(kFrame);
        const double emittedAt = t.engine.Clock().gameTime;
        t.burst.Emit(40);
        t.RunFor(3);
        // Fewer than 40 would mean a particle expired on the way, more that one was reported
        // twice.
        EXPECT_EQ(t.arrivals.size(), 40u) << c.name;
        EXPECT_TRUE(t.burst.Particles().empty()) << c.name;
        // Dereferencing the maximum of an empty list is undefined, hence the fallback; the count
        // check above has already failed in that case.
        const double last = t.arrivals.empty() ? 0 : *std::max_element(t.arrivals.begin(), t.arrivals.end());
        // Landings are noticed only on frame steps, so the bound gets one and a half frames, 0.025
        // s, of slack.
        EXPECT_LE(last - emittedAt, c.arriveBy + 1.5 * kFrame) << c.name;
    }
}

TEST_F(UiParticleSystemTest, EveryListenerHearsEachArrivalAndLateListenersOnlyLaterOnes) {
    int first = 0, late = 0;
    attractor.AddListener([&] {
        // Registers a second listener from inside a report, and only once; adding one per arrival
        // would inflate the late count.
        if (++first == 1) attractor.AddListener([&] { ++late; });
    });
    burst.Emit(1);
    RunFor(2);
    EXPECT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(late, 0) << "added while the arrival was reported";

    burst.Emit(3);
    RunFor(2);
    EXPECT_EQ(arrivals.size(), 4u);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(late, 3);
}

TEST_F(UiParticleSystemTest, NoReportsAfterRemoveAllListeners) {
    // Twelve frames leave the particles still in flight when the listeners go, including the one
    // Hud registered.
    burst.Emit(20);
    RunFor(0.2f);
    attractor.RemoveAllListeners();
    RunFor(2);
    EXPECT_TRUE(arrivals.empty());
    EXPECT_TRUE(burst.Particles().empty()) << "they still land, silently";
}

TEST_F(UiParticleSystemTest, DestroyingTheSystemDropsItsParticles) {
    burst.Emit(20);
    RunFor(0.2f);
    // The attractor stays alive and keeps running after the system it was given has gone.
    engine.Destroy(burst.Owner());
    RunFor(2);
    EXPECT_TRUE(arrivals.empty());
    for (const UiSystem::Element& element : ui.Collect()) EXPECT_EQ(element.particles, nullptr);
}

TEST_F(UiParticleSystemTest, DrawnAfterTheirElementFadingAtTheEnd) {
    if (UiTestFont() == nullptr) GTEST_SKIP() << "UI font not installed (fonts-wqy-microhei)";
    burst.Owner().AddComponent<UiImage>();
    // Created after the emitter under the same canvas, so it comes later in the hierarchy and must
    // cover the particles.
    Pinned("Above", {0, 0, 10, 10}).AddComponent<UiImage>();
    burst.color = {1, 0.5f, 0, 0.8f};
    burst.picture = "Spark";
    burst.Emit(2);
    std::vector<UiParticleSystem::Particle>& particles = burst.MutableParticles();
    particles[0] = {{100, 200}, {}, 0.5f, 3, 20};   // in full colour
    particles[1] = {{300, 400}, {}, 2.7f, 3, 30};   // half way through the last fifth of its life

    DrawList2D list;
    ui.Build(list, *UiTestFont());
    const auto vertices = list.Vertices();
    // Four vertices per quad, so the particles begin at indices 4 and 8 and the covering image at
    // 12. A quad is centred on its particle: 100 - 20 / 2 = 90 and 300 - 30 / 2 = 285. Alpha 0.8
    // becomes 204, and half of that, 102, for the fading one.
    ASSERT_EQ(vertices.size(), 16u);  // own image, two particles, the image above
    EXPECT_FLOAT_EQ(vertices[4].x, 90);
    EXPECT_FLOAT_EQ(vertices[4].y, 190);
    EXPECT_EQ(vertices[4].a, 204);
    EXPECT_EQ(vertices[4].mode, UiVertex::kImage);
    EXPECT_FLOAT_EQ(vertices[8].x, 285);
    EXPECT_NEAR(vertices[8].a, 102, 1);
    EXPECT_FLOAT_EQ(vertices[12].x, 0) << "the next element still draws on top";
    bool sampled = false;
    for (const UiBatch& batch : list.Batches()) {
        sampled = sampled || (batch.texture.kind == UiTexture::Kind::Picture && list.PictureName(batch.texture.value) == "Spark");
    }
    EXPECT_TRUE(sampled);
}

}  // namespace
