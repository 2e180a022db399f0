#include "platform/ui/UiSystem.h"

#include "platform/engine/Engine.h"
#include "platform/render/ui/DrawList2D.h"
#include "platform/render/ui/UiTestFont.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvasGroup.h"
#include "platform/ui/UiCanvasLayer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

constexpr float kFrame = 1.0f / 60;

// An engine with the UI system on its own object and helpers that lay out boxes by canvas rect.
class UiSystemTest : public testing::Test {
protected:
    Engine engine;
    UiSystem& ui = engine.CreateObject("Ui").AddComponent<UiSystem>();
    Log log;

    GameObject& Canvas(const std::string& name, int sortingOrder, GameObject* parent = nullptr) {
        GameObject& object = engine.CreateObject(name, parent);
        object.AddComponent<UiCanvasLayer>().sortingOrder = sortingOrder;
        return object;
    }

    // A box at `rect` on the canvas, assuming its parent's rect is the whole canvas.
    GameObject& Box(GameObject& parent, const std::string& name, UiRect rect) {
        GameObject& object = engine.CreateObject(name, &parent);
        RectTransform& transform = object.AddComponent<RectTransform>();
        transform.anchorMin = transform.anchorMax = {0, 0};
        transform.pivot = {0, 0};
        transform.anchoredPosition = {rect.x, rect.y};
        transform.sizeDelta = {rect.width, rect.height};
        object.AddComponent<UiImage>();
        return object;
    }

    UiButton& Button(GameObject& parent, const std::string& name, UiRect rect) {
        UiButton& button = Box(parent, name, rect).AddComponent<UiButton>();
        button.onPointerDown = [this, name] { log.push_back(name + ":down"); };
        button.onPointerUp = [this, name] { log.push_back(name + ":up"); };
        button.onClick = [this, name] { log.push_back(name + ":click"); };
        return button;
    }

    static Vec2 ToPointer(Vec2 canvasPoint) { return canvasPoint * (1 / UiSystem::kCanvasPerPointerUnit); }

    std::string HitName(Vec2 canvasPoint) {
        const UiHit hit = ui.Raycast(canvasPoint);
        return hit ? hit.object->Name() : "nothing";
    }
};

TEST_F(UiSystemTest, TopmostIsHighestCanvasOrderThenLastInHierarchy) {
    GameObject& high = Canvas("High", 5);  // found first, sorted above anyway
    Button(high, "H", {0, 0, 200, 200});
    GameObject& low = Canvas("Low", 0);
    Button(low, "L", {0, 0, 400, 400});
    Box(engine.CreateObject("Holder", low.Find("L")), "LChild", {300, 300, 200, 200});
    GameObject& nested = Canvas("Nested", 100, &low);  // no override: still part of Low
    Box(nested, "InNested", {0, 0, 50, 50});
    GameObject& lifted = Canvas("Lifted", 10, &low);
    lifted.GetComponent<UiCanvasLayer>()->overrideSorting = true;
    Box(lifted, "InLifted", {150, 150, 20, 20});

    EXPECT_EQ(HitName({10, 10}), "H");
    EXPECT_EQ(HitName({250, 250}), "L");
    EXPECT_EQ(HitName({350, 350}), "LChild");
    EXPECT_EQ(HitName({160, 160}), "InLifted");
    EXPECT_EQ(HitName({450, 50}), "nothing");
    EXPECT_EQ(HitName({200, 10}), "L");  // right and bottom edges are outside

    // A hit on an element without a button goes to the nearest button above it.
    EXPECT_EQ(ui.Raycast({350, 350}).button, low.Find("L")->GetComponent<UiButton>());
}

TEST_F(UiSystemTest, HiddenOrPassThroughElementsLetTheHitThrough) {
    struct Case {
        std::string name;
        std::function<void(GameObject& top)> change;
    };
    const std::vector<Case> cases = {
        {"object inactive", [](GameObject& top) { top.SetActive(false); }},
        {"parent inactive", [](GameObject& top) { top.Parent()->SetActive(false); }},
        {"image disabled", [](GameObject& top) { top.GetComponent<UiImage>()->SetEnabled(false); }},
        {"image not a raycast target", [](GameObject& top) { top.GetComponent<UiImage>()->raycastTarget = false; }},
        {"only a plain label left",
         [](GameObject& top) {
             top.GetComponent<UiImage>()->SetEnabled(false);
             top.AddComponent<UiLabel>().text = "Score";
         }},
        {"canvas layer disabled", [](GameObject& top) { top.Parent()->GetComponent<UiCanvasLayer>()->SetEnabled(false); }},
        {"group does not block raycasts",
         [](GameObject& top) { top.Parent()->AddComponent<UiCanvasGroup>().blocksRaycasts = false; }},
    };
    for (const Case& c : cases) {
        Engine fresh;
        UiSystem& system = fresh.CreateObject("Ui").AddComponent<UiSystem>();
        GameObject& bottom = fresh.CreateObject("Bottom");
        bottom.AddComponent<UiCanvasLayer>();
        GameObject& under = fresh.CreateObject("Under", &bottom);
        under.AddComponent<RectTransform>().SetStretch();
        under.AddComponent<UiImage>();
        GameObject& topCanvas = fresh.CreateObject("Top");
        topCanvas.AddComponent<UiCanvasLayer>().sortingOrder = 1;
        GameObject& over = fresh.CreateObject("Over", &topCanvas);
        over.AddComponent<RectTransform>().SetStretch();
        over.AddComponent<UiImage>();

        ASSERT_EQ(system.Raycast({500, 500}).object, &over) << c.name;
        c.change(over);
        EXPECT_EQ(system.Raycast({500, 500}).object, &under) << c.name;
    }
}

// A greyed-out button must still shield what is behind it: the game asks "over UI?" and gets yes,
// and neither it nor the button below hears the tap.
TEST_F(UiSystemTest, NonInteractableButtonBlocksButGetsNoEvents) {
    Button(Canvas("Field", 0), "Below", {0, 0, 400, 400});
    Button(Canvas("Panel", 1), "Greyed", {0, 0, 200, 200}).interactable = false;

    Input& input = engine.GetInput();
    input.QueuePointerDown(ToPointer({100, 100}));
    engine.Step(kFrame);
    EXPECT_TRUE(input.IsPointerOverUI());
    input.QueuePointerUp(ToPointer({100, 100}));
    engine.Step(kFrame);

    EXPECT_EQ(log, Log{});
    EXPECT_EQ(ui.PressedButton(), nullptr);
}

TEST_F(UiSystemTest, ClickNeedsPressAndReleaseOnTheSameLiveButton) {
    struct Case {
        std::string name;
        Vec2 down, up;
        std::function<void(GameObject& a)> between;
        Log expected;
    };
    const Vec2 onA{50, 50}, onB{250, 50}, outside{600, 600};
    const auto nothing = [](GameObject&) {};
    const std::vector<Case> cases = {
        {"down and up on A", onA, onA, nothing, {"A:down", "A:up", "A:click"}},
        {"slide off A onto B", onA, onB, nothing, {"A:down", "A:up"}},
        {"slide onto A from outside", outside, onA, nothing, {}},
        {"A greyed out while held", onA, onA, [](GameObject& a) { a.GetComponent<UiButton>()->interactable = false; },
         {"A:down", "A:up"}},
        {"A hidden while held", onA, onA, [](GameObject& a) { a.SetActive(false); }, {"A:down"}},
        {"A destroyed while held", onA, onA, [](GameObject& a) { a.GetEngine().Destroy(a); }, {"A:down"}},
    };
    for (const Case& c : cases) {
        log.clear();
        GameObject& canvas = Canvas("Canvas", 0);
        Button(canvas, "A", {0, 0, 100, 100});
        Button(canvas, "B", {200, 0, 100, 100});
        Input& input = engine.GetInput();
        input.QueuePointerDown(ToPointer(c.down));
        engine.Step(kFrame);
        c.between(*canvas.Find("A"));
        engine.Step(kFrame);
        input.QueuePointerUp(ToPointer(c.up));
        engine.Step(kFrame);
        EXPECT_EQ(log, c.expected) << c.name;
        engine.Destroy(canvas);
        engine.Step(kFrame);
    }
}

TEST_F(UiSystemTest, TapWithinOneFrameStillClicks) {
    Button(Canvas("Canvas", 0), "A", {0, 0, 100, 100});
    engine.GetInput().QueuePointerDown(ToPointer({50, 50}));
    engine.GetInput().QueuePointerUp(ToPointer({50, 50}));
    engine.Step(kFrame);
    EXPECT_EQ(log, (Log{"A:down", "A:up", "A:click"}));
}

TEST_F(UiSystemTest, OverUiQueryAnswersThroughInputWhileEnabled) {
    Box(Canvas("Canvas", 0), "Bar", {0, 0, 1080, 200});
    Input& input = engine.GetInput();
    const auto overAt = [&](Vec2 canvasPoint) {
        input.QueuePointerMove(ToPointer(canvasPoint));
        engine.Step(kFrame);
        return input.IsPointerOverUI();
    };
    EXPECT_TRUE(overAt({540, 100}));
    EXPECT_FALSE(overAt({540, 900}));
    ui.SetEnabled(false);
    EXPECT_FALSE(overAt({540, 100}));
    ui.SetEnabled(true);
    EXPECT_TRUE(overAt({540, 100}));
}

// Groups multiply into their children's alpha, and a group faded to nothing still blocks taps
// unless it says otherwise (a fading modal keeps the game behind it untouchable).
TEST_F(UiSystemTest, CanvasGroupsMultiplyAlpha) {
    GameObject& canvas = Canvas("Canvas", 0);
    GameObject& outer = Box(canvas, "Outer", {0, 0, 500, 500});
    outer.AddComponent<UiCanvasGroup>().alpha = 0.5f;
    GameObject& inner = Box(outer, "Inner", {0, 0, 100, 100});
    inner.AddComponent<UiCanvasGroup>().alpha = 0.4f;
    GameObject& leaf = Box(inner, "Leaf", {0, 0, 10, 10});

    const auto alphaOf = [&](const GameObject& object) {
        for (const UiSystem::Element& element : ui.Collect()) {
            if (element.object == &object) return element.alpha;
        }
        return -1.0f;
    };
    EXPECT_FLOAT_EQ(alphaOf(outer), 0.5f);
    EXPECT_FLOAT_EQ(alphaOf(inner), 0.2f);
    EXPECT_FLOAT_EQ(alphaOf(leaf), 0.2f);

    outer.GetComponent<UiCanvasGroup>()->alpha = 0;
    EXPECT_EQ(ui.Raycast({5, 5}).object, &leaf);
}

class UiSystemBuildTest : public UiSystemTest {
protected:
    void SetUp() override {
        if (UiTestFont() == nullptr) GTEST_SKIP() << "UI font not installed (fonts-wqy-microhei)";
    }
};

TEST_F(UiSystemBuildTest, DrawsBottomLayerFirstWithFadedColours) {
    GameObject& top = Canvas("Top", 1);
    GameObject& topBox = Box(top, "Blue", {0, 0, 100, 100});
    topBox.GetComponent<UiImage>()->color = {0, 0, 1, 1};
    top.AddComponent<UiCanvasGroup>().alpha = 0.5f;
    GameObject& bottom = Canvas("Bottom", 0);
    Box(bottom, "Red", {0, 0, 100, 100}).GetComponent<UiImage>()->color = {1, 0, 0, 1};
    GameObject& hidden = Box(bottom, "Hidden", {0, 0, 100, 100});
    hidden.GetComponent<UiImage>()->SetEnabled(false);

    DrawList2D list;
    ui.Build(list, *UiTestFont());
    const auto vertices = list.Vertices();
    ASSERT_EQ(vertices.size(), 8u);  // two quads: the disabled image draws nothing
    EXPECT_EQ(vertices.front().r, 255);
    EXPECT_EQ(vertices.front().a, 255);
    EXPECT_EQ(vertices.back().b, 255);
    EXPECT_NEAR(vertices.back().a, 128, 1);
}

TEST_F(UiSystemBuildTest, LabelDrawsOverItsOwnImage) {
    GameObject& panel = Box(Canvas("Canvas", 0), "Panel", {0, 0, 400, 100});
    UiLabel& label = panel.AddComponent<UiLabel>();
    label.text = "Hi";
    label.color = {0, 1, 0, 0.5f};

    DrawList2D list;
    ui.Build(list, *UiTestFont());
    const auto vertices = list.Vertices();
    ASSERT_GT(vertices.size(), 4u);
    EXPECT_EQ(vertices.front().mode, UiVertex::kSolid);
    EXPECT_EQ(vertices.back().mode, UiVertex::kGlyph);
    EXPECT_NEAR(vertices.back().a, 128, 1);
    EXPECT_GE(vertices.back().x, 0);
    EXPECT_LE(vertices.back().x, 400);
}

}  // namespace
