/*
 * Builds small object trees in a real engine and checks how the UI system stacks elements, answers
 * hit tests, routes pointer events and draws. Input tests queue events, step the engine so they
 * are delivered, and compare a shared log of callback names in exact order. Drawing tests call
 * Build directly and read positions and colours back from the vertices. Rows of a table either get
 * a new engine or share the fixture's; in the shared case each row destroys its canvas and steps
 * once, because a destroyed object lives until the frame ends.
 */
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
#include "platform/ui/UiPointerHandler.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // Declared after the engine because its initialiser creates an object in it.
    UiSystem& ui = engine.CreateObject("Ui").AddComponent<UiSystem>();
    Log log;

    // A null parent makes a root object. Only the order is set here, so a canvas placed under
    // another one keeps sorting with it until a test turns on overrideSorting.
    GameObject& Canvas(const std::string& name, int sortingOrder, GameObject* parent = nullptr) {
        GameObject& object = engine.CreateObject(name, parent);
        object.AddComponent<UiCanvasLayer>().sortingOrder = sortingOrder;
        return object;
    }

    // A box at `rect` on the canvas, assuming its parent's rect is the whole canvas.
    GameObject& Box(GameObject& parent, const std::string& name, UiRect rect) { return UiTestBox(engine, parent, name, rect); }

    UiButton& Button(GameObject& parent, const std::string& name, UiRect rect) {
        UiButton& button = Box(parent, name, rect).AddComponent<UiButton>();
        // The name is captured by value because the callbacks outlive this call's argument.
        // Entries read like "A:down", so one log shows both who heard an event and in what
        // sequence.
        button.onPointerDown = [this, name] { log.push_back(name + ":down"); };
        button.onPointerUp = [this, name] { log.push_back(name + ":up"); };
        button.onClick = [this, name] { log.push_back(name + ":click"); };
        return button;
    }

    // Inverse of the system's own scaling: queued input is in pointer units, while Raycast and the
    // boxes use canvas units. Passing a canvas point straight to the input queue would land
    // elsewhere.
    static Vec2 ToPointer(Vec2 canvasPoint) { return canvasPoint * (1 / UiSystem::kCanvasPerPointerUnit); }

    std::string HitName(Vec2 canvasPoint) {
        const UiHit hit = ui.Raycast(canvasPoint);
        // A miss has no object to ask for a name, so it is turned into a word the tests can
        // compare.
        return hit ? hit.object->Name() : "nothing";
    }
};

TEST_F(UiSystemTest, TopmostIsHighestCanvasOrderThenLastInHierarchy) {
    GameObject& high = Canvas("High", 5);  // found first, sorted above anyway
    Button(high, "H", {0, 0, 200, 200});
    GameObject& low = Canvas("Low", 0);
    Button(low, "L", {0, 0, 400, 400});
    // Holder is a plain object between the button and its descendant, so the search for a button
    // has to climb past an object that is not a UI element.
    Box(engine.CreateObject("Holder", low.Find("L")), "LChild", {300, 300, 200, 200});
    GameObject& nested = Canvas("Nested", 100, &low);  // no override: still part of Low
    Box(nested, "InNested", {0, 0, 50, 50});
    GameObject& lifted = Canvas("Lifted", 10, &low);
    lifted.GetComponent<UiCanvasLayer>()->overrideSorting = true;
    Box(lifted, "InLifted", {150, 150, 20, 20});

    // This point lies in H, L and InNested. H wins with order 5, which it could not do if the
    // nested canvas's 100 counted.
    EXPECT_EQ(HitName({10, 10}), "H");
    EXPECT_EQ(HitName({250, 250}), "L");
    EXPECT_EQ(HitName({350, 350}), "LChild");
    // Inside H, L and InLifted at once: with the override on, order 10 beats H's 5.
    EXPECT_EQ(HitName({160, 160}), "InLifted");
    // L ends at x = 400 and LChild starts only at y = 300, so neither covers this point.
    EXPECT_EQ(HitName({450, 50}), "nothing");
    EXPECT_EQ(HitName({200, 10}), "L");  // right and bottom edges are outside

    // A hit on an element without a button goes to the nearest button above it.
    EXPECT_EQ(ui.Raycast({350, 350}).button, low.Find("L")->GetComponent<UiButton>());
}

// Only layers are walked, yet layers of equal order still stack in hierarchy order, not in the
// order they happened to be enabled, wherever they sit under plain objects.
TEST_F(UiSystemTest, EqualOrdersStackInHierarchyOrderWhateverTheEnableOrder) {
    GameObject& first = engine.CreateObject("Holder");
    // The layer sits two plain objects down, so its place in the stack has to come from the whole
    // ancestor chain, not from its direct parent.
    GameObject& deep = Canvas("Deep", 0, &engine.CreateObject("Plain", &first));
    Box(deep, "A", {0, 0, 100, 100});
    GameObject& second = Canvas("Second", 0);
    Box(second, "B", {0, 0, 100, 100});
    EXPECT_EQ(HitName({50, 50}), "B");  // later in the hierarchy: on top

    // Re-enabling the first layer lists it last with the engine; it must still stay below.
    deep.GetComponent<UiCanvasLayer>()->SetEnabled(false);
    EXPECT_EQ(HitName({50, 50}), "B");
    deep.GetComponent<UiCanvasLayer>()->SetEnabled(true);
    EXPECT_EQ(HitName({50, 50}), "B");
    // Second stays inactive for the rest of the test, so from here this point can give only A or
    // nothing.
    second.SetActive(false);
    EXPECT_EQ(HitName({50, 50}), "A");

    // A layer under an inactive object is not there until the object is shown; a destroyed one goes.
    first.SetActive(false);
    EXPECT_EQ(HitName({50, 50}), "nothing");
    first.SetActive(true);
    EXPECT_EQ(HitName({50, 50}), "A");
    // Takes the layer and box A along with the root, which is why nothing is left under the point.
    engine.Destroy(first);
    EXPECT_EQ(HitName({50, 50}), "nothing");  // at once, though the object lives to the frame's end
}

TEST_F(UiSystemTest, HiddenOrPassThroughElementsLetTheHitThrough) {
    struct Case {
        std::string name;
        // Receives only the covering object; rows that change its canvas reach it through
        // Parent().
        std::function<void(GameObject& top)> change;
    };
    const std::vector<Case> cases = {
        {"object inactive", [](GameObject& top) { top.SetActive(false); }},
        {"parent inactive", [](GameObject& top) { top.Parent()->SetActive(false); }},
        {"image disabled", [](GameObject& top) { top.GetComponent<UiImage>()->SetEnabled(false); }},
        {"image not a raycast target", [](GameObject& top) { top.GetComponent<UiImage>()->raycastTarget = false; }},
        {"only a plain label left",
         [](GameObject& top) {
             // With the image still on, the object would take the hit through it and the row would
             // say nothing about the label.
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
        // Both images stretch over their canvas, so the one test point is inside each and only the
        // order decides.
        under.AddComponent<RectTransform>().SetStretch();
        under.AddComponent<UiImage>();
        GameObject& topCanvas = fresh.CreateObject("Top");
        topCanvas.AddComponent<UiCanvasLayer>().sortingOrder = 1;
        GameObject& over = fresh.CreateObject("Over", &topCanvas);
        over.AddComponent<RectTransform>().SetStretch();
        over.AddComponent<UiImage>();

        // Proves the covering object took the hit before the change; without this a row could pass
        // because the object was never hittable.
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
    // (100, 100) lies inside both buttons. Down and up go in separate frames so the over-UI answer
    // can be read while the pointer is still held.
    input.QueuePointerDown(ToPointer({100, 100}));
    engine.Step(kFrame);
    EXPECT_TRUE(input.IsPointerOverUI());
    input.QueuePointerUp(ToPointer({100, 100}));
    engine.Step(kFrame);

    EXPECT_EQ(log, Log{});
    // Read after the release, so it shows that no button is left marked as pressed.
    EXPECT_EQ(ui.PressedButton(), nullptr);
}

TEST_F(UiSystemTest, ClickNeedsPressAndReleaseOnTheSameLiveButton) {
    struct Case {
        std::string name;
        Vec2 down, up;
        // Runs once the press has been delivered and before the release is queued, to alter the
        // button while it is held.
        std::function<void(GameObject& a)> between;
        Log expected;
    };
    const Vec2 onA{50, 50}, onB{250, 50}, outside{600, 600};
    const auto nothing = [](GameObject&) {};
    // The release goes to the button that took the press, even when the pointer is over another
    // one, and a click follows only if both ends match. Greying out a held button costs it the
    // click but not the up; hiding or destroying it costs it both. B is never told about a press
    // it did not receive.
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
        // The log belongs to the fixture, so entries of the previous row must go first.
        log.clear();
        GameObject& canvas = Canvas("Canvas", 0);
        Button(canvas, "A", {0, 0, 100, 100});
        Button(canvas, "B", {200, 0, 100, 100});
        Input& input = engine.GetInput();
        input.QueuePointerDown(ToPointer(c.down));
        engine.Step(kFrame);
        c.between(*canvas.Find("A"));
        // Gives the system a whole frame with the altered button before the release; by then a
        // destroyed button is really gone, not just marked.
        engine.Step(kFrame);
        input.QueuePointerUp(ToPointer(c.up));
        engine.Step(kFrame);
        EXPECT_EQ(log, c.expected) << c.name;
        engine.Destroy(canvas);
        // Completes the destruction, so the next row's canvas of the same name does not share a
        // frame with this one.
        engine.Step(kFrame);
    }
}

TEST_F(UiSystemTest, TapWithinOneFrameStillClicks) {
    Button(Canvas("Canvas", 0), "A", {0, 0, 100, 100});
    // Both events wait for the same step. The system has to process them one by one, since looking
    // only at the pointer's final state would show it up and lose the tap.
    engine.GetInput().QueuePointerDown(ToPointer({50, 50}));
    engine.GetInput().QueuePointerUp(ToPointer({50, 50}));
    engine.Step(kFrame);
    EXPECT_EQ(log, (Log{"A:down", "A:up", "A:click"}));
}

// Writes what it hears into the test's log under its own name.
class LoggingHandler : public UiPointerHandler {
public:
    // Set by the test after the component is added, and required before the first pointer event,
    // as the methods use it without a null check.
    Log* log = nullptr;
    std::string name;
    void OnPointerDown() override { log->push_back(name + ":handler down"); }
    void OnPointerUp() override { log->push_back(name + ":handler up"); }
};

// Handlers sit on the button a press bubbles up to, hear greyed-out buttons too, and hear the
// release wherever the pointer has gone; a press on nothing with a handler above tells nobody.
TEST_F(UiSystemTest, PointerHandlersHearThePressOnTheirObjectAndItsRelease) {
    struct Case {
        std::string name;
        Vec2 down, up;
        bool interactable;
        Log expected;
    };
    // The icon covers 10 to 40 inside button A, so (80, 80) hits A itself; the plain box starts at
    // x = 200, and (600, 600) hits nothing.
    const Vec2 onIcon{20, 20}, onButton{80, 80}, elsewhere{600, 600}, onPlain{250, 50};
    // On the press and again on the release, the handler is told before the button's own callback,
    // and the click comes last. A greyed-out button silences its callbacks but not the handler.
    const std::vector<Case> cases = {
        {"press on the icon inside", onIcon, onIcon, true, {"A:handler down", "A:down", "A:handler up", "A:up", "A:click"}},
        {"release elsewhere", onButton, elsewhere, true, {"A:handler down", "A:down", "A:handler up", "A:up"}},
        {"greyed-out button", onButton, onButton, false, {"A:handler down", "A:handler up"}},
        {"box with no handler above", onPlain, onPlain, true, {}},
        {"slide onto the button", elsewhere, onButton, true, {}},
    };
    for (const Case& c : cases) {
        log.clear();
        GameObject& canvas = Canvas("Canvas", 0);
        UiButton& button = Button(canvas, "A", {0, 0, 100, 100});
        button.interactable = c.interactable;
        // Added to the button's object and not to the icon, so a press on the icon reaches it only
        // by bubbling up.
        LoggingHandler& handler = button.Owner().AddComponent<LoggingHandler>();
        handler.log = &log;
        handler.name = "A";
        Box(button.Owner(), "Icon", {10, 10, 30, 30});
        Box(canvas, "Plain", {200, 0, 100, 100});
        Input& input = engine.GetInput();
        input.QueuePointerDown(ToPointer(c.down));
        engine.Step(kFrame);
        input.QueuePointerUp(ToPointer(c.up));
        engine.Step(kFrame);
        EXPECT_EQ(log, c.expected) << c.name;
        engine.Destroy(canvas);
        engine.Step(kFrame);
    }
}

TEST_F(UiSystemTest, OverUiQueryAnswersThroughInputWhileEnabled) {
    Box(Canvas("Canvas", 0), "Bar", {0, 0, 1080, 200});
    Input& input = engine.GetInput();
    // Moves the pointer without pressing and steps once so the move is delivered; the query must
    // work for a hovering pointer too.
    const auto overAt = [&](Vec2 canvasPoint) {
        input.QueuePointerMove(ToPointer(canvasPoint));
        engine.Step(kFrame);
        return input.IsPointerOverUI();
    };
    EXPECT_TRUE(overAt({540, 100}));
    EXPECT_FALSE(overAt({540, 900}));
    // The same point that was over the bar must now answer no, and yes again once enabled, so the
    // link to the input has to follow the enabled state both ways.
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
        // No real alpha is negative, so an element missing from the collected list cannot pass for
        // a faded one.
        return -1.0f;
    };
    // A group applies to its own object as well: Outer gets 0.5 and Inner 0.5 * 0.4 = 0.2. Leaf
    // has no group and inherits the 0.2.
    EXPECT_FLOAT_EQ(alphaOf(outer), 0.5f);
    EXPECT_FLOAT_EQ(alphaOf(inner), 0.2f);
    EXPECT_FLOAT_EQ(alphaOf(leaf), 0.2f);

    // Brings the leaf's product to 0 while blocksRaycasts keeps its default, so the hit must not
    // depend on visibility.
    outer.GetComponent<UiCanvasGroup>()->alpha = 0;
    EXPECT_EQ(ui.Raycast({5, 5}).object, &leaf);
}

// Effects reach the screen through Find/ScreenOf; they must never get a system that is not live.
TEST(UiSystemFind, FindsOnlyTheLiveSystem) {
    struct Case {
        std::string name;
        std::function<void(Engine&, UiSystem&)> change;
        bool found;
    };
    const std::vector<Case> cases = {
        {"enabled", [](Engine&, UiSystem&) {}, true},
        {"kept over a scene change",
         [](Engine& engine, UiSystem& system) {
             // Has to come before the load, so the object is already marked to survive when the
             // scene changes.
             engine.DontDestroyOnLoad(system.Owner());
             engine.RegisterScene(1, "Next", [](Engine&) {});
             engine.LoadScene(1);
             engine.Step(kFrame);
         },
         true},
        {"disabled", [](Engine&, UiSystem& system) { system.SetEnabled(false); }, false},
        {"object inactive", [](Engine&, UiSystem& system) { system.Owner().SetActive(false); }, false},
        {"destroyed",
         [](Engine& engine, UiSystem& system) {
             engine.Destroy(system.Owner());
             // Passes the end of the frame, so the lookup is tested after the object is gone and
             // not merely marked.
             engine.Step(kFrame);
         },
         false},
        {"disabled, then enabled again",
         [](Engine&, UiSystem& system) {
             system.SetEnabled(false);
             system.SetEnabled(true);
         },
         true},
    };
    for (const Case& c : cases) {
        Engine engine;
        EXPECT_EQ(UiSystem::Find(engine), nullptr) << c.name;
        // With no live system the screen falls back to the reference height instead of failing.
        EXPECT_FLOAT_EQ(UiSystem::ScreenOf(engine).height, UiCanvas::kReferenceHeight) << c.name;

        UiSystem& system = engine.CreateObject("Ui").AddComponent<UiSystem>();
        // A height other than the reference, so the value returned later tells whether it came
        // from this system or from the fallback.
        system.SetScreen(UiCanvas::ForDrawable(1080, 2340));
        c.change(engine, system);
        if (c.found) {
            EXPECT_EQ(UiSystem::Find(engine), &system) << c.name;
            EXPECT_FLOAT_EQ(UiSystem::ScreenOf(engine).height, 2340) << c.name;
        } else {
            EXPECT_EQ(UiSystem::Find(engine), nullptr) << c.name;
            EXPECT_FLOAT_EQ(UiSystem::ScreenOf(engine).height, UiCanvas::kReferenceHeight) << c.name;
        }
    }
}

TEST(UiSystemFind, EachEngineFindsItsOwn) {
    Engine first;
    UiSystem& firstUi = first.CreateObject("Ui").AddComponent<UiSystem>();
    Engine second;
    // One engine already has a live system here, so a lookup shared between engines would wrongly
    // return it.
    EXPECT_EQ(UiSystem::Find(second), nullptr);
    EXPECT_EQ(UiSystem::Find(first), &firstUi);
}

class UiSystemBuildTest : public UiSystemTest {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, which is why the tests below can
        // dereference the font without checking it.
        if (UiTestFont() == nullptr) GTEST_SKIP() << "UI font not installed (fonts-wqy-microhei)";
    }
};

TEST_F(UiSystemBuildTest, DrawsBottomLayerFirstWithFadedColours) {
    GameObject& top = Canvas("Top", 1);
    GameObject& topBox = Box(top, "Blue", {0, 0, 100, 100});
    topBox.GetComponent<UiImage>()->color = {0, 0, 1, 1};
    // Placed on the canvas object, so it fades the box below it: 0.5 * 255 is 127.5, hence the
    // tolerance of 1 on the expected 128.
    top.AddComponent<UiCanvasGroup>().alpha = 0.5f;
    GameObject& bottom = Canvas("Bottom", 0);
    Box(bottom, "Red", {0, 0, 100, 100}).GetComponent<UiImage>()->color = {1, 0, 0, 1};
    GameObject& hidden = Box(bottom, "Hidden", {0, 0, 100, 100});
    hidden.GetComponent<UiImage>()->SetEnabled(false);

    DrawList2D list;
    ui.Build(list, *UiTestFont());
    const auto vertices = list.Vertices();
    ASSERT_EQ(vertices.size(), 8u);  // two quads: the disabled image draws nothing
    // The red box was created last but has the lower order, so its quad must lead the list; blue,
    // drawn over it, ends it.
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
    // The panel's image takes the first four vertices; more than that means at least one glyph was
    // drawn, so the last vertex belongs to the text.
    ASSERT_GT(vertices.size(), 4u);
    EXPECT_EQ(vertices.front().mode, UiVertex::kSolid);
    EXPECT_EQ(vertices.back().mode, UiVertex::kGlyph);
    EXPECT_NEAR(vertices.back().a, 128, 1);
    EXPECT_GE(vertices.back().x, 0);
    EXPECT_LE(vertices.back().x, 400);
}

// The extent of the glyph quads of a list, and the left edges of each glyph in order.
struct Glyphs {
    UiRect extent;
    // One whole rectangle per glyph, in drawing order; characters that draw nothing, such as
    // spaces, have no entry.
    std::vector<UiRect> quads;
};

Glyphs GlyphsOf(const DrawList2D& list) {
    Glyphs glyphs;
    const auto vertices = list.Vertices();
    // Start values that the first glyph replaces. With no glyphs they remain, and the extent is
    // meaningless, so callers must check the quads first.
    float top = 1e9f, bottom = -1e9f, left = 1e9f, right = -1e9f;
    // Steps quad by quad, with vertex i as the top-left corner and i + 2 as the bottom-right.
    // Writing the bound as i + 3 < size also copes with an empty list, where subtracting from the
    // unsigned size would wrap.
    for (std::size_t i = 0; i + 3 < vertices.size(); i += 4) {
        if (vertices[i].mode != UiVertex::kGlyph) continue;
        glyphs.quads.push_back({vertices[i].x, vertices[i].y, vertices[i + 2].x - vertices[i].x, vertices[i + 2].y - vertices[i].y});
        left = std::min(left, vertices[i].x);
        top = std::min(top, vertices[i].y);
        right = std::max(right, vertices[i + 2].x);
        bottom = std::max(bottom, vertices[i + 2].y);
    }
    glyphs.extent = {left, top, right - left, bottom - top};
    return glyphs;
}

// A window popping in from scale 0 must grow its text with it, not show full-size text in a
// tiny box; the scales of the label's own RectTransform and of every parent multiply.
TEST_F(UiSystemBuildTest, TextSizeFollowsTheScalesAbove) {
    struct Case {
        std::string name;
        float windowScale, labelScale;
    };
    const std::vector<Case> cases = {
        {"window at half size", 0.5f, 1},
        {"label scaled itself", 1, 1.5f},
        {"both multiply", 0.5f, 3},
        {"window at scale 0", 0, 1},
    };
    // Builds the window, draws it and removes it again, so successive calls differ only in the two
    // scales. Only measured rectangles leave the lambda, nothing that points into the destroyed
    // tree.
    const auto glyphsAt = [&](float windowScale, float labelScale) {
        GameObject& canvas = Canvas("Canvas", 0);
        GameObject& window = engine.CreateObject("Window", &canvas);
        window.AddComponent<RectTransform>().SetFixed({0.5f, 0.5f}, {800, 400});
        window.GetComponent<RectTransform>()->scale = windowScale;
        GameObject& title = engine.CreateObject("Title", &window);
        RectTransform& titleRect = title.AddComponent<RectTransform>();
        // Stretched over the window, the title shares its centre, so both scales pull towards the
        // same point and the expected position needs just one factor.
        titleRect.SetStretch();
        titleRect.scale = labelScale;
        UiLabel& label = title.AddComponent<UiLabel>();
        label.text = "Level <size=90>up</size>";  // pixel sizes in tags scale too
        label.size = 60;
        label.align = TextAlign::Centre;
        label.verticalAlign = TextVerticalAlign::Middle;
        DrawList2D list;
        ui.Build(list, *UiTestFont());
        engine.Destroy(canvas);
        engine.Step(kFrame);
        return GlyphsOf(list);
    };
    const Glyphs full = glyphsAt(1, 1);
    // An empty reference would leave the start values as its extent and make the comparisons below
    // worthless.
    ASSERT_FALSE(full.quads.empty());
    for (const Case& c : cases) {
        const Glyphs scaled = glyphsAt(c.windowScale, c.labelScale);
        // For window 0.5 and label 3 this is 1.5: a text edge 100 right of the centre at full size
        // must end up 150 right of it.
        const float k = c.windowScale * c.labelScale;
        // At scale 0 no glyph quads may be emitted at all, and with none there is no extent to
        // compare.
        if (k == 0) {
            EXPECT_TRUE(scaled.quads.empty()) << c.name;
            continue;
        }
        EXPECT_NEAR(scaled.extent.width, full.extent.width * k, 0.05f) << c.name;
        EXPECT_NEAR(scaled.extent.height, full.extent.height * k, 0.05f) << c.name;
        // The whole block shrinks towards the window's pivot, the canvas centre (540, 960).
        EXPECT_NEAR(scaled.extent.x - 540, (full.extent.x - 540) * k, 0.05f) << c.name;
        EXPECT_NEAR(scaled.extent.y - 960, (full.extent.y - 960) * k, 0.05f) << c.name;
    }
}

TEST_F(UiSystemBuildTest, GlyphOffsetsMoveSingleCharactersAtTheLabelsScale) {
    // Lays the label out under a scaled parent, so an offset written in the label's own units has
    // to shrink with the text. Each call builds and removes its own canvas, which keeps the still
    // and moved runs comparable.
    const auto glyphsWith = [&](std::vector<GlyphOffset> offsets, float scale) {
        GameObject& canvas = Canvas("Canvas", 0);
        GameObject& holder = engine.CreateObject("Holder", &canvas);
        holder.AddComponent<RectTransform>().SetStretch();
        holder.GetComponent<RectTransform>()->scale = scale;
        GameObject& text = engine.CreateObject("Text", &holder);
        text.AddComponent<RectTransform>().SetFixed({0.5f, 0.5f}, {600, 200});
        UiLabel& label = text.AddComponent<UiLabel>();
        label.text = "A B";
        label.glyphOffsets = std::move(offsets);
        DrawList2D list;
        ui.Build(list, *UiTestFont());
        engine.Destroy(canvas);
        engine.Step(kFrame);
        return GlyphsOf(list).quads;
    };
    for (const float scale : {1.0f, 0.5f}) {
        // An empty offset list is allowed and leaves the glyphs where the layout put them.
        const std::vector<UiRect> still = glyphsWith({}, scale);
        // The space is the second character: the third entry moves the "B".
        const std::vector<UiRect> moved = glyphsWith({{}, {{0, -99}, 1}, {{10, -30}, 2}}, scale);
        // Three characters give two quads because the space draws none. Its large -99 entry is a
        // trap: if offsets were matched to quads instead of characters, the "B" would jump by that
        // amount.
        ASSERT_EQ(still.size(), 2u);
        ASSERT_EQ(moved.size(), 2u);
        // Exact equality, since a default entry must leave its glyph untouched.
        EXPECT_EQ(moved[0], still[0]) << "scale " << scale;
        // Centres are compared, not left edges, because the glyph grows about its centre while its
        // width doubles. At scale 0.5 the offset (10, -30) moves that centre by (5, -15).
        EXPECT_NEAR(moved[1].Centre().x, still[1].Centre().x + 10 * scale, 0.01f) << "scale " << scale;
        EXPECT_NEAR(moved[1].Centre().y, still[1].Centre().y - 30 * scale, 0.01f) << "scale " << scale;
        EXPECT_NEAR(moved[1].width, still[1].width * 2, 0.01f) << "scale " << scale;
    }
}

}  // namespace
