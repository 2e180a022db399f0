#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/ui/DrawList2D.h"
#include "platform/render/ui/PictureSet.h"
#include "platform/render/ui/UiTestFont.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvasLayer.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiParticleSystem.h"
#include "platform/ui/UiSystem.h"
#include "ui/CoinFxAnimation.h"
#include "ui/MoneyTextController.h"
#include "ui/ParticleAttractSystem.h"
#include "ui/RewardEffectTemplates.h"
#include "ui/TextBounceEffect.h"
#include "ui/UiBuild.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr Vec2 kCanvas{UiCanvas::kReferenceWidth, UiCanvas::kReferenceHeight};

class RewardEffectsTest : public ::testing::Test {
protected:
    Engine engine;
    GameObject* hud = nullptr;

    void SetUp() override {
        RegisterRewardEffectTemplates(engine);
        hud = &engine.CreateObject("Hud");
        hud->AddComponent<RectTransform>().SetStretch();
        hud->AddComponent<UiCanvasLayer>();
    }

    double Now() const { return engine.Clock().gameTime; }
    void Run(double seconds) {
        const double end = Now() + seconds - 1e-6;
        while (Now() < end) engine.Step(kFrame);
    }
    // Steps until `done` holds or `seconds` have passed; the game time it held at.
    double RunUntil(double seconds, const std::function<bool()>& done) {
        const double end = Now() + seconds;
        while (Now() < end && !done()) engine.Step(kFrame);
        return Now();
    }
};

Vec2 CentreOf(const RectTransform& rect) { return rect.WorldRect(kCanvas).Centre(); }

void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// --- the coin burst ------------------------------------------------------------------------------

class CoinFxTest : public RewardEffectsTest {
protected:
    RectTransform* counter = nullptr;
    CoinFxAnimation* coins = nullptr;

    void SetUp() override {
        RewardEffectsTest::SetUp();
        counter = UiBuild::Node(*hud, "GoldCounter", {{0, 0}, {80, 80}, {100, 120}}).GetComponent<RectTransform>();
        coins = &AddCoinFxAnimation(*hud, *counter);
    }

    RectTransform& Coin(std::size_t i) const { return *coins->Owner().Child(i).GetComponent<RectTransform>(); }
};

TEST_F(CoinFxTest, TenCoinsPopUpThenLandOneByOneOnTheCounter) {
    struct Landing {
        int index;
        double time;
        Vec2 centre;
    };
    std::vector<Landing> landings;
    double completed = -1;
    coins->OnTick = [&](int i) { landings.push_back({i, Now(), CentreOf(Coin(static_cast<std::size_t>(i)))}); };
    coins->OnComplete = [&] { completed = Now(); };
    coins->Emit();

    // The first coin at once, from nothing, inside the spawn circle around the screen centre.
    ASSERT_EQ(coins->Owner().ChildCount(), 1u);
    EXPECT_FLOAT_EQ(Coin(0).scale, 0);
    Run(0.5);
    ASSERT_EQ(coins->Owner().ChildCount(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_NEAR(Coin(i).scale, 1, 1e-4) << i;
        EXPECT_LE(Coin(i).anchoredPosition.Length(), 90.001f) << i;
    }
    EXPECT_NE(Coin(0).anchoredPosition, Coin(1).anchoredPosition);

    Run(4);
    ASSERT_EQ(landings.size(), 10u);
    for (std::size_t i = 0; i < landings.size(); ++i) {
        EXPECT_EQ(landings[i].index, static_cast<int>(i));
        EXPECT_NEAR(landings[i].centre.x, 100, 0.01f) << i;
        EXPECT_NEAR(landings[i].centre.y, 120, 0.01f) << i;
        if (i > 0) {
            EXPECT_NEAR(landings[i].time - landings[i - 1].time, 0.2 + 0.03, 0.02) << i;
        }
    }
    // A frame of rounding per coin popped up: the waits are whole frames.
    EXPECT_NEAR(landings.front().time, 1.8, 0.05);
    EXPECT_NEAR(landings.back().time, 3.9, 0.05);
    EXPECT_NEAR(completed, 4.1, 0.05);
}

TEST_F(CoinFxTest, CoinsBlinkOutAfterTheLastLandsThenTheirPicturesGo) {
    coins->Emit();
    Run(3.75);  // every coin has landed; the shrink-outs begin at 3.8 s
    ASSERT_EQ(coins->Owner().ChildCount(), 10u);
    EXPECT_NEAR(Coin(0).scale, 1, 1e-4);
    // Three half-flashes: out, back to full size, out for good.
    float smallest = 1, largestAfter = 0;
    while (Now() < 3.95) {
        engine.Step(kFrame);
        smallest = std::min(smallest, Coin(0).scale);
    }
    while (Now() < 4.1) {
        engine.Step(kFrame);
        largestAfter = std::max(largestAfter, Coin(0).scale);
    }
    EXPECT_LT(smallest, 0.1f);
    EXPECT_GT(largestAfter, 0.9f);
    const Ref<RectTransform> first(&Coin(0));
    Run(0.3);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->scale, 0);
    Run(1);
    EXPECT_EQ(coins->Owner().ChildCount(), 0u);
}

// The coins wait for the whole burst to pop up, so a big reward keeps its early coins around much
// longer than a small one: none may be cleared away before it has landed and paid.
TEST_F(CoinFxTest, ABigBurstPaysEveryCoin) {
    std::vector<int> paid;
    coins->OnTick = [&](int i) { paid.push_back(i); };
    coins->StartRoutine(coins->EmitFlow(60));
    Run(25);
    std::vector<int> all(60);
    for (int i = 0; i < 60; ++i) all[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(paid, all);
}

// A coin flies to where the counter was when the coin popped up: one moved later does not drag
// coins already aimed, and the effect's own place and scale do not bend the aim.
TEST_F(CoinFxTest, CoinsAimAtTheCounterAsItStoodWhenTheyPoppedUp) {
    const struct {
        float parentScale;
        Vec2 parentOffset;
    } cases[] = {{1, {}}, {0.5f, {200, -300}}, {2, {-100, 50}}};
    for (const auto& c : cases) {
        GameObject& panel = UiBuild::Node(*hud, "Panel", {{0.5f, 0.5f}, {400, 400}, c.parentOffset});
        panel.GetComponent<RectTransform>()->scale = c.parentScale;
        CoinFxAnimation& effect = AddCoinFxAnimation(panel, *counter);
        counter->anchoredPosition = {100, 120};
        std::vector<Vec2> landed;
        effect.OnTick = [&](int i) {
            landed.push_back(CentreOf(*effect.Owner().Child(static_cast<std::size_t>(i)).GetComponent<RectTransform>()));
        };
        effect.StartRoutine(effect.EmitFlow(4));
        engine.Run(3, kFrame);  // coins 0 and 1 have popped up, coin 2 comes on the next frame
        counter->anchoredPosition = {900, 300};
        Run(3);
        ASSERT_EQ(landed.size(), 4u) << c.parentScale;
        for (std::size_t i = 0; i < 4; ++i) {
            const Vec2 aim = i < 2 ? Vec2{100, 120} : Vec2{900, 300};
            EXPECT_NEAR(landed[i].x, aim.x, 0.01f) << c.parentScale << " coin " << i;
            EXPECT_NEAR(landed[i].y, aim.y, 0.01f) << c.parentScale << " coin " << i;
        }
        engine.Destroy(panel);
        Run(2);
    }
}

// The HUD hands each burst its own handler; a second burst while coins of the first still fly
// takes those over too, so the counter counts each coin once, however the bursts overlap.
TEST_F(CoinFxTest, ANewHandlerTakesOverCoinsStillInTheAir) {
    std::vector<int> first, second;
    coins->OnTick = [&](int i) { first.push_back(i); };
    coins->StartRoutine(coins->EmitFlow(10));
    Run(2.2);  // two coins have landed
    ASSERT_EQ(first, (std::vector<int>{0, 1}));
    coins->OnTick = [&](int i) { second.push_back(i); };
    coins->StartRoutine(coins->EmitFlow(5));
    Run(5);
    EXPECT_EQ(first.size(), 2u);
    std::sort(second.begin(), second.end());
    EXPECT_EQ(second, (std::vector<int>{0, 1, 2, 2, 3, 3, 4, 4, 5, 6, 7, 8, 9}));
}

TEST_F(CoinFxTest, FlowsWithoutCoinsOrPicturesStillFinishAndPay) {
    const struct {
        const char* name;
        int amount;
        const char* coinTemplate;
        int ticks;
        double completesAt;  // totalDelay + moveTime + moveInterval * amount, plus the pop-up waits
    } cases[] = {
        {"no coins", 0, "UI/GoldCoin", 0, 1.5},
        {"a negative count", -3, "UI/GoldCoin", 0, 1.5 - 0.03 * 3 - 0.2 * 3},
        {"missing picture", 3, "UI/NoSuchCoin", 3, 1.09 + 0.5 + 0.6 + 0.1},
    };
    for (const auto& c : cases) {
        LogCapture log;
        int ticks = 0;
        double completed = -1;
        const double start = Now();
        coins->goldTemplate = c.coinTemplate;
        coins->OnTick = [&](int) { ++ticks; };
        coins->OnComplete = [&] { completed = Now() - start; };
        coins->StartRoutine(coins->EmitFlow(c.amount));
        Run(4);
        EXPECT_EQ(ticks, c.ticks) << c.name;
        EXPECT_NEAR(completed, c.completesAt, 0.05) << c.name;
        EXPECT_EQ(coins->Owner().ChildCount(), 0u) << c.name;
    }
}

// --- the skip-ads particles ---------------------------------------------------------------------

class ParticleAttractTest : public RewardEffectsTest {
protected:
    // A system with no attractor, so every emitted particle stays countable.
    ParticleAttractSystem& Bare() {
        GameObject& root = engine.CreateObject("Burst", hud);
        root.AddComponent<RectTransform>().SetStretch();
        GameObject& burst = engine.CreateObject("Particles", &root);
        burst.AddComponent<RectTransform>();
        ParticleAttractSystem& system = root.AddComponent<ParticleAttractSystem>();
        system.particleSystem = &burst.AddComponent<UiParticleSystem>();
        system.particleSystem->lifetime = 100;
        return system;
    }
};

TEST_F(ParticleAttractTest, EmissionIsSpreadOverHalfASecondAtAnyFrameRate) {
    const struct {
        int amount;
        float frame;
        int perFrame;
        int frames;
    } cases[] = {
        {75, 1.0f / 60, 2, 38},   // 2.5 a frame, rounded down
        {10, 1.0f / 60, 1, 10},   // never fewer than one
        {300, 1.0f / 30, 20, 15},
    };
    for (const auto& c : cases) {
        ParticleAttractSystem& system = Bare();
        const Ref<GameObject> object(system.Owner());
        const UiParticleSystem& particles = *system.particleSystem;
        engine.Step(c.frame);  // the frame time the first share is taken from
        system.Emit(c.amount);
        EXPECT_EQ(particles.Particles().size(), static_cast<std::size_t>(c.perFrame)) << c.amount;
        int frames = 1;
        while (particles.Particles().size() < static_cast<std::size_t>(c.amount) && frames < 1000) {
            engine.Step(c.frame);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << c.amount;
        engine.Step(c.frame);
        EXPECT_EQ(particles.Particles().size(), static_cast<std::size_t>(c.amount)) << c.amount;

        Run(4.8);
        EXPECT_TRUE(object) << c.amount << ": lingers while the last particles fly";
        Run(0.3);
        EXPECT_FALSE(object) << c.amount;
    }
}

TEST_F(ParticleAttractTest, NothingToEmitEndsAtOnceAndKeepsTheObject) {
    for (const int amount : {0, -5}) {
        ParticleAttractSystem& system = Bare();
        const Ref<GameObject> object(system.Owner());
        engine.Step(kFrame);
        system.Emit(amount);
        Run(10);
        EXPECT_TRUE(object) << amount;
        EXPECT_TRUE(system.particleSystem->Particles().empty()) << amount;
    }
}

TEST_F(ParticleAttractTest, EveryParticleLandsOnTheTargetAndIsCountedOnce) {
    GameObject* object = engine.Instantiate("SkipadsParticleAttractSystem", hud);
    ASSERT_NE(object, nullptr);
    ParticleAttractSystem& system = *object->GetComponent<ParticleAttractSystem>();
    system.SetTarget({860, 240, 0});
    const Vec2 pulledTo = CentreOf(*system.attractor->Owner().GetComponent<RectTransform>());
    EXPECT_NEAR(pulledTo.x, 860, 0.01f);
    EXPECT_NEAR(pulledTo.y, 240, 0.01f);

    int landed = 0;
    system.OnAttract = [&] { ++landed; };
    engine.Step(kFrame);
    system.Emit(20);
    Run(4);
    EXPECT_EQ(landed, 20);
    EXPECT_TRUE(system.particleSystem->Particles().empty());
}

// --- the floating money texts -------------------------------------------------------------------

class MoneyTextTest : public RewardEffectsTest {
protected:
    MoneyTextController* texts = nullptr;

    void SetUp() override {
        RewardEffectsTest::SetUp();
        texts = &AddMoneyTexts(*hud);
        engine.Step(kFrame);
    }

    const ObjectPool<Ref<UiLabel>>& Pool() const { return *texts->MoneyTextPool(); }
    // The label ShowText took: the one most recently made active.
    UiLabel& Shown() const {
        for (std::size_t i = texts->Owner().ChildCount(); i-- > 0;) {
            GameObject& child = texts->Owner().Child(i);
            if (child.ActiveSelf()) return *child.GetComponent<UiLabel>();
        }
        throw std::runtime_error("no label shown");
    }
    // The money labels (not gold) shown over a spot on the ground.
    std::vector<UiLabel*> ShownAt(float x, float z) const {
        std::vector<UiLabel*> found;
        for (std::size_t i = 0; i < texts->Owner().ChildCount(); ++i) {
            GameObject& child = texts->Owner().Child(i);
            const Vec3 at = child.GetTransform().Position();
            UiLabel* label = child.GetComponent<UiLabel>();
            if (child.ActiveSelf() && std::abs(at.x - x) < 1e-3f && std::abs(at.z - z) < 1e-3f && label->text.ends_with("<sprite=0>")) found.push_back(label);
        }
        return found;
    }
};

TEST_F(MoneyTextTest, TheTextNamesTheAmountAndItsIcon) {
    const struct {
        BigAmount amount;
        bool isGold;
        const char* shown;
    } cases[] = {
        {BigAmount(1), true, "+1 <size=2><voffset=-0.25px><sprite=1>"},
        {BigAmount(12), false, "+12 <size=2><voffset=-0.25px><sprite=0>"},
        {BigAmount(1500), false, "+1.5k <size=2><voffset=-0.25px><sprite=0>"},
        {BigAmount(2000000), true, "+2m <size=2><voffset=-0.25px><sprite=1>"},
    };
    float z = 0;
    for (const auto& c : cases) {
        texts->ShowText(c.amount, {0, 0, z += 10}, c.isGold);  // apart, so none adds to another
        EXPECT_EQ(Shown().text, c.shown);
    }
}

// Blobs queued at a trap die on one spot: their payouts add up in one label there, which pops with
// each one it takes once grown; gold, another spot or a later payout get labels of their own.
TEST_F(MoneyTextTest, PayoutsFromOneSpotAddUpInOneRisingLabel) {
    texts->ShowText(BigAmount(5), {0, 0, 0}, false);
    UiLabel& first = Shown();
    texts->ShowText(BigAmount(7), {0.6f, 0, -0.8f}, false);
    EXPECT_EQ(Pool().CountActive(), 1);
    EXPECT_EQ(first.text, "+12 <size=2><voffset=-0.25px><sprite=0>");

    texts->ShowText(BigAmount(1), {0, 0, 0}, true);
    EXPECT_EQ(Pool().CountActive(), 2) << "gold has its own";
    texts->ShowText(BigAmount(3), {0, 0, MoneyTextController::kMergeRadius + 0.5f}, false);
    EXPECT_EQ(Pool().CountActive(), 3) << "another spot has its own";

    Run(0.5);
    Transform& transform = first.Owner().GetTransform();
    texts->ShowText(BigAmount(8), {0, 0, 0}, false);
    EXPECT_EQ(first.text, "+20 <size=2><voffset=-0.25px><sprite=0>");
    EXPECT_GT(transform.LocalScale().x, 1.1f) << "pops";
    Run(0.3);
    ExpectNear(transform.LocalScale(), Vec3::One(), "and settles");
    EXPECT_NEAR(transform.Position().y, 1.25f, 1e-3f) << "still rising as one";

    Run(MoneyTextController::kMergeTime - 0.7);  // past its time for taking payouts
    texts->ShowText(BigAmount(2), {0.5f, 0, 0}, false);
    EXPECT_EQ(Pool().CountActive(), 3) << "the spot's label went, so the new one is not drawn across it";
    const std::vector<UiLabel*> there = ShownAt(0.5f, 0);
    ASSERT_EQ(there.size(), 1u);
    EXPECT_EQ(there[0]->text, "+2 <size=2><voffset=-0.25px><sprite=0>");
    ExpectNear(there[0]->Owner().GetTransform().LocalScale(), Vec3::Zero(), "and grows in from nothing");
}

// A label past taking payouts still shows while it shrinks; only a new label over its own spot
// (and of its own kind) makes it go early.
TEST_F(MoneyTextTest, ALabelStillShowingGoesOnlyWhenItsSpotIsTakenOver) {
    texts->ShowText(BigAmount(5), {0, 0, 0}, false);
    UiLabel& first = Shown();
    Run(MoneyTextController::kMergeTime + 0.05);
    texts->ShowText(BigAmount(1), {0, 0, 0}, true);
    texts->ShowText(BigAmount(3), {0, 0, MoneyTextController::kMergeRadius + 0.5f}, false);
    EXPECT_TRUE(first.Owner().ActiveSelf()) << "gold and another spot leave it be";
    EXPECT_EQ(first.text, "+5 <size=2><voffset=-0.25px><sprite=0>");

    texts->ShowText(BigAmount(2), {0, 0, 0}, false);
    EXPECT_EQ(Pool().CountActive(), 3);
    const std::vector<UiLabel*> there = ShownAt(0, 0);
    ASSERT_EQ(there.size(), 1u);
    UiLabel& taker = *there[0];
    EXPECT_EQ(taker.text, "+2 <size=2><voffset=-0.25px><sprite=0>");
    // Past when the first would have shrunk away: its shrink must not hand back the label again,
    // which the pool may already have given to the new payout.
    Run(0.5);
    EXPECT_EQ(Pool().CountActive(), 3);
    EXPECT_TRUE(taker.Owner().ActiveSelf());
    EXPECT_EQ(taker.text, "+2 <size=2><voffset=-0.25px><sprite=0>");
}

// The number carries a dark rim so it reads on any ground; its inline icon is a picture and has none.
TEST_F(MoneyTextTest, TheNumberHasARimAndItsIconNone) {
    if (UiTestFont() == nullptr) GTEST_SKIP() << "UI font not installed (fonts-wqy-microhei)";
    UiSystem& ui = engine.CreateObject("Ui").AddComponent<UiSystem>();
    GameObject& eye = engine.CreateObject("Camera");
    eye.AddComponent<Camera>();
    eye.GetTransform().SetPosition({0, 1, -45});
    texts->ShowText(BigAmount(12), {}, false);
    Run(0.6);
    DrawList2D list;
    ui.Build(list, *UiTestFont());
    int glyphs = 0, pictures = 0;
    for (const UiVertex& v : list.Vertices()) {
        if (v.mode == UiVertex::kGlyph) {
            ++glyphs;
            EXPECT_GT(v.outline, 0.05f);
            EXPECT_LT(v.outline, 0.45f) << "inside the glyph field's reach";
        } else {
            ++pictures;
            EXPECT_EQ(v.outline, 0);
        }
    }
    EXPECT_GT(glyphs, 0);
    EXPECT_GT(pictures, 0);
}

TEST_F(MoneyTextTest, ALabelPopsUpOverTheSpotRisesAndGoesBackToThePool) {
    ASSERT_NE(texts->MoneyTextPool(), nullptr);
    texts->ShowText(BigAmount(1), {3, -7, 12}, true);
    UiLabel& label = Shown();
    Transform& transform = label.Owner().GetTransform();
    EXPECT_EQ(label.Owner().Parent(), &texts->Owner());
    ExpectNear(transform.Position(), {3, 1, 12}, "over the spot, a unit up");
    ExpectNear(transform.LocalScale(), Vec3::Zero(), "grows from nothing");

    Run(0.55);
    ExpectNear(transform.LocalScale(), Vec3::One(), "grown");
    ExpectNear(transform.Position(), {3, 1.25f, 12}, "risen");
    Run(0.8);  // 1.35 s: shrinking
    EXPECT_TRUE(label.Owner().ActiveSelf());
    EXPECT_EQ(Pool().CountInactive(), 0);
    Run(0.15);  // 1.5 s
    EXPECT_FALSE(label.Owner().ActiveSelf());
    EXPECT_EQ(Pool().CountInactive(), 1);

    // The next text reuses it.
    texts->ShowText(BigAmount(5), {0, 0, 0}, false);
    EXPECT_EQ(&Shown(), &label);
    EXPECT_EQ(Pool().CountAll(), 1);
}

TEST_F(MoneyTextTest, AFloodOfTextsKeepsAtMostAHundredForReuse) {
    // Spots apart, so none adds to another.
    for (int i = 0; i < 130; ++i) texts->ShowText(BigAmount(i), {0, 0, 2.0f * static_cast<float>(i)}, false);
    EXPECT_EQ(texts->Owner().ChildCount(), 130u);
    Run(1.6);
    EXPECT_EQ(Pool().CountInactive(), 100);
    EXPECT_EQ(texts->Owner().ChildCount(), 100u);
    for (std::size_t i = 0; i < texts->Owner().ChildCount(); ++i) EXPECT_FALSE(texts->Owner().Child(i).ActiveSelf());
}

TEST(MoneyTextSetupTest, AMissingTemplateIsLoggedAndShowsNothing) {
    Engine engine;
    GameObject& layer = engine.CreateObject("WorldTexts");
    layer.AddComponent<UiCanvasLayer>();
    MoneyTextController& texts = AddMoneyTexts(layer);  // the templates were never registered
    LogCapture log;
    engine.Step(kFrame);
    texts.ShowText(BigAmount(3), {}, false);
    EXPECT_TRUE(log.Contains("UI/MoneyText"));
    EXPECT_EQ(texts.MoneyTextPool(), nullptr);
    EXPECT_EQ(texts.Owner().ChildCount(), 0u);
}

// The icon tag is written in the label's own units: it must stand as tall as the text at any
// distance and while the label grows, not shrink to a dot when the label is scaled up.
TEST_F(MoneyTextTest, TheIconStaysAsTallAsTheTextAtAnyDrawnSize) {
    if (UiTestFont() == nullptr) GTEST_SKIP() << "UI font not installed (fonts-wqy-microhei)";
    UiSystem& ui = engine.CreateObject("Ui").AddComponent<UiSystem>();
    GameObject& eye = engine.CreateObject("Camera");
    eye.AddComponent<Camera>();
    eye.GetTransform().SetPosition({0, 1, -45});  // looking down +z

    struct Heights {
        float text = 0, icon = 0;
    };
    const auto drawn = [&] {
        DrawList2D list;
        ui.Build(list, *UiTestFont());
        float top[2] = {1e9f, 1e9f}, bottom[2] = {-1e9f, -1e9f};
        for (const UiVertex& v : list.Vertices()) {
            const int kind = v.mode == UiVertex::kGlyph ? 0 : 1;
            top[kind] = std::min(top[kind], v.y);
            bottom[kind] = std::max(bottom[kind], v.y);
        }
        return Heights{bottom[0] - top[0], bottom[1] - top[1]};
    };
    const struct {
        float z;
        double after;  // seconds after ShowText
    } cases[] = {{0, 0.1}, {0, 0.6}, {40, 0.6}};
    for (const auto& c : cases) {
        texts->ShowText(BigAmount(12), {0, 0, c.z}, false);
        Run(c.after);
        const Heights h = drawn();
        ASSERT_GT(h.text, 0) << c.z;
        EXPECT_GT(h.icon, 0.8f * h.text) << c.z << " " << c.after;
        EXPECT_LT(h.icon, 1.6f * h.text) << c.z << " " << c.after;
        Run(1);
    }
}

// A kill in the very first frame, before the controller has started, still shows its text.
TEST_F(RewardEffectsTest, MoneyTextsShowBeforeTheirFirstFrame) {
    MoneyTextController& texts = AddMoneyTexts(*hud);
    texts.ShowText(BigAmount(7), {}, false);
    ASSERT_EQ(texts.Owner().ChildCount(), 1u);
    EXPECT_EQ(texts.Owner().Child(0).GetComponent<UiLabel>()->text, "+7 <size=2><voffset=-0.25px><sprite=0>");
}

// --- the bouncing text --------------------------------------------------------------------------

class TextBounceTest : public RewardEffectsTest {
protected:
    UiLabel* label = nullptr;
    TextBounceEffect* bounce = nullptr;

    void Make(std::string text, const PictureSet* pictures = nullptr) {
        engine.RegisterTemplate("Test/Bouncy", [text, pictures](GameObject& root) {
            UiLabel& l = root.AddComponent<UiLabel>();
            l.text = text;
            l.pictures = pictures;
            root.AddComponent<TextBounceEffect>().text = &l;
        });
        GameObject* object = engine.Instantiate("Test/Bouncy", hud);
        label = object->GetComponent<UiLabel>();
        bounce = object->GetComponent<TextBounceEffect>();
    }

    // Each character's highest point (most negative y) over the next `seconds`, and when.
    struct Peak {
        float y = 0;
        double at = -1;
    };
    std::vector<Peak> Watch(double seconds) {
        std::vector<Peak> peaks;
        const double end = Now() + seconds - 1e-6;
        while (Now() < end) {
            engine.Step(kFrame);
            peaks.resize(std::max(peaks.size(), label->glyphOffsets.size()));
            for (std::size_t i = 0; i < label->glyphOffsets.size(); ++i) {
                const float y = label->glyphOffsets[i].offset.y;
                if (y < peaks[i].y) peaks[i] = {y, Now()};
            }
        }
        return peaks;
    }
};

TEST_F(TextBounceTest, CharactersHopInTurnAndSpacesStayPut) {
    Make("Hi yo");
    const std::vector<Peak> peaks = Watch(1.5);
    ASSERT_EQ(peaks.size(), 5u);
    for (const std::size_t c : {0u, 1u, 3u, 4u}) {
        EXPECT_NEAR(peaks[c].y, -30, 0.5f) << c;
        // The space still takes its turn: "y" peaks four staggers after "H".
        EXPECT_NEAR(peaks[c].at, 0.05 * static_cast<double>(c) + 0.25, 0.03) << c;
    }
    EXPECT_EQ(peaks[2].at, -1) << "the space never moves";
    for (const GlyphOffset& settled : label->glyphOffsets) EXPECT_EQ(settled.offset, (Vec2{0, 0}));

    // The wave comes back five seconds after the first.
    Run(3.4);
    const std::vector<Peak> again = Watch(0.5);
    EXPECT_NEAR(again[0].y, -30, 0.5f);
    EXPECT_NEAR(again[0].at, 5.25, 0.05);
}

// Glyph offsets count sprites that draw; a sprite with no picture set draws nothing and takes no
// slot, which moves every character after it.
TEST_F(TextBounceTest, TheTableFollowsTheLayoutsCount) {
    const struct {
        const char* text;
        bool pictures;
        std::vector<bool> moves;
    } cases[] = {
        {"A<sprite=1>B", true, {true, true, true}},
        {"A<sprite=1>B", false, {true, true}},
        {"A\nB C", false, {true, true, false, true}},
        {"<size=50%>x</size> <b>", false, {true, false, true, true, true}},  // an unknown tag draws as text
    };
    for (const auto& c : cases) {
        Make(c.text, c.pictures ? &UiBuild::TextPictures() : nullptr);
        const std::vector<Peak> peaks = Watch(1);
        ASSERT_EQ(label->glyphOffsets.size(), c.moves.size()) << c.text;
        for (std::size_t i = 0; i < c.moves.size(); ++i) EXPECT_EQ(peaks[i].at >= 0, c.moves[i]) << c.text << " #" << i;
        engine.Destroy(label->Owner());
    }
}

TEST_F(TextBounceTest, ANewTextBouncesFromTheNextWaveAroundItsOwnRest) {
    Make("ab");
    Run(1);
    label->text = "Level";
    label->glyphOffsets.resize(5);
    label->glyphOffsets[4].offset = {6, 4};  // a nudge some other effect left
    Run(3.9);
    const std::vector<Peak> peaks = Watch(1.5);
    ASSERT_EQ(peaks.size(), 5u);
    for (std::size_t c = 0; c < 4; ++c) EXPECT_NEAR(peaks[c].y, -30, 0.5f) << c;
    EXPECT_NEAR(peaks[4].y, 4 - 30, 0.5f);
    EXPECT_EQ(label->glyphOffsets[4].offset, (Vec2{6, 4}));
}

TEST_F(TextBounceTest, AHiddenLabelBouncesAgainWhenShown) {
    Make("ok");
    Run(1);
    label->Owner().SetActive(false);
    Run(6);
    label->Owner().SetActive(true);
    const std::vector<Peak> peaks = Watch(0.5);
    EXPECT_NEAR(peaks[0].y, -30, 0.5f);
}

}  // namespace
