/*
 * Drives the button tweener, the pulse tween and the toggle switch through a real engine, stepping
 * it in fixed 1/60 s frames and reading back scale, position and colour. The base fixture builds
 * an engine, a UI system and a stretched canvas. Tests place boxes on that canvas, feed pointer
 * events or call the widget, then let game time pass before checking. A derived fixture adds a
 * wired-up toggle and records its notifications.
 */
#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvasLayer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "ui/AnimationTween.h"
#include "ui/ButtonTweener.h"
#include "ui/ToggleSwitch.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60;

// Members initialise in declaration order, and each later one uses those above it: engine must
// come first, then ui, then canvas.
class WidgetsTest : public testing::Test {
protected:
    Engine engine;
    UiSystem& ui = engine.CreateObject("Ui").AddComponent<UiSystem>();
    GameObject& canvas = [this]() -> GameObject& {
        GameObject& object = engine.CreateObject("Canvas");
        object.AddComponent<RectTransform>().SetStretch();
        object.AddComponent<UiCanvasLayer>();
        return object;
    }();

    // Steps whole frames, so the time passed is rounded up: 0.02 s takes two frames. The 1e-9
    // slack keeps a tiny rounding shortfall in the clock from costing an extra frame.
    void Run(double seconds) {
        const double end = engine.Clock().gameTime + seconds;
        while (engine.Clock().gameTime < end - 1e-9) engine.Step(kFrame);
    }
    // The pointer at the middle of the 200 x 200 box the tests put at the canvas's corner.
    void Pointer(bool down) {
        // Input is queued in pointer units, so the canvas point is divided by the
        // canvas-per-pointer ratio.
        const Vec2 at = Vec2{100, 100} * (1 / UiSystem::kCanvasPerPointerUnit);
        if (down) {
            engine.GetInput().QueuePointerDown(at);
        } else {
            engine.GetInput().QueuePointerUp(at);
        }
        // The queued event needs a frame to take effect, so each call also uses up 1/60 s of any
        // running animation.
        engine.Step(kFrame);
    }
};

TEST_F(WidgetsTest, ButtonTweenerSqueezesWhilePressedUnlessTheButtonIsDisabled) {
    struct Case {
        const char* name;
        bool withButton;
        bool interactable;
        bool squeezes;
    };
    const Case cases[] = {
        {"interactable button", true, true, true},
        {"disabled button", true, false, false},
        {"no button: any press", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& object = UiTestBox(engine, canvas, "Button", {0, 0, 200, 200});
        ButtonTweener& tweener = object.AddComponent<ButtonTweener>();
        if (c.withButton) {
            UiButton& button = object.AddComponent<UiButton>();
            button.interactable = c.interactable;
            tweener.button = &button;
        }
        const RectTransform& rect = *object.GetComponent<RectTransform>();

        Pointer(true);
        // The press frame has already run, so this goes past the end of the squeeze and the scale
        // can be compared with the target itself.
        Run(tweener.downDuration);
        EXPECT_FLOAT_EQ(rect.scale, c.squeezes ? tweener.targetScale : 1.0f);
        Pointer(false);
        Run(tweener.upDuration / 2);
        if (c.squeezes) {
            EXPECT_GT(rect.scale, tweener.targetScale);
            EXPECT_LT(rect.scale, 1.0f);
        } else {
            EXPECT_FLOAT_EQ(rect.scale, 1.0f);
        }
        Run(tweener.upDuration);
        EXPECT_FLOAT_EQ(rect.scale, 1.0f);

        // Each case puts its box in the same place, so the old one is removed and a frame run
        // before the next is made.
        engine.Destroy(object);
        engine.Step(kFrame);
    }
}

// A quick tap releases before the squeeze is over: the spring-back starts from where it was.
TEST_F(WidgetsTest, ButtonTweenerReleaseTurnsASqueezeRoundMidway) {
    GameObject& object = UiTestBox(engine, canvas, "Button", {0, 0, 200, 200});
    object.AddComponent<ButtonTweener>().button = &object.AddComponent<UiButton>();
    const RectTransform& rect = *object.GetComponent<RectTransform>();
    Pointer(true);
    Pointer(false);
    // A copy, because rect is a live reference whose scale goes on changing.
    const float turned = rect.scale;
    EXPECT_LT(turned, 1.0f);
    EXPECT_GT(turned, 0.9f);
    Run(0.02);
    EXPECT_GT(rect.scale, turned) << "the release wins over the squeeze";
    Run(0.3);
    EXPECT_FLOAT_EQ(rect.scale, 1.0f);
}

TEST_F(WidgetsTest, AnimationTweenPulsesTwiceRestsAndEndsExactlyWhereItStarted) {
    GameObject& object = UiTestBox(engine, canvas, "Badge", {0, 0, 40, 40});
    RectTransform& rect = *object.GetComponent<RectTransform>();
    rect.scale = 0.8f;  // any start scale is kept
    AnimationTween& pulse = object.AddComponent<AnimationTween>();

    // Two pulses in 1.2 s: up, down, up, down, never above the top size.
    std::vector<float> seen;
    const double start = engine.Clock().gameTime;
    // Sampling runs slightly past 1.2 s so that the last sample falls after both pulses.
    while (engine.Clock().gameTime - start < 1.25) {
        engine.Step(kFrame);
        seen.push_back(rect.scale);
    }
    // Frames may miss the exact top, hence the 0.01 tolerance here; the upper bound below has
    // none.
    EXPECT_NEAR(*std::max_element(seen.begin(), seen.end()), pulse.targetSize, 0.01f);
    EXPECT_LE(*std::max_element(seen.begin(), seen.end()), pulse.targetSize);
    int peaks = 0;
    // A peak rises strictly and then doesn't rise further, so a flat top counts once: 0.9, 1.0,
    // 1.0, 0.9 gives one peak, at the first 1.0.
    for (std::size_t i = 1; i + 1 < seen.size(); ++i) peaks += seen[i] > seen[i - 1] && seen[i] >= seen[i + 1];
    EXPECT_EQ(peaks, 2);
    EXPECT_EQ(rect.scale, 0.8f) << "exactly the start, not close to it";

    // The rest, then the next pair, which ends exactly on the start again.
    Run(3.8);
    EXPECT_EQ(rect.scale, 0.8f);
    // About 5.55 s after the start, the second pair must be under way; a second later it must be
    // over.
    Run(0.5);
    EXPECT_GT(rect.scale, 0.8f);
    Run(1.0);
    EXPECT_EQ(rect.scale, 0.8f);
}

class ToggleSwitchTest : public WidgetsTest {
protected:
    // The callback writes to notified, which is declared below and constructed later, so nothing
    // in this initialiser may trigger it.
    ToggleSwitch& toggle = [this]() -> ToggleSwitch& {
        GameObject& track = UiTestBox(engine, canvas, "Track", {0, 0, 180, 80});
        GameObject& knob = UiTestBox(engine, track, "Knob", {0, 0, 70, 70});
        ToggleSwitch& made = track.AddComponent<ToggleSwitch>();
        made.knob = knob.GetComponent<UiImage>();
        made.background = track.GetComponent<UiImage>();
        // Off puts the knob at -50 and on at the mirrored +50, which the tests expect.
        made.leftValue = -50;
        made.defaultBgColor = {0.5f, 0.5f, 0.5f, 1};
        made.defaultKnobColor = {0.9f, 0.9f, 0.9f, 1};
        made.activeBgColor = {0, 1, 0, 1};
        made.activeKnobColor = {1, 1, 1, 1};
        made.onValueChange = [this](bool on) { notified.push_back(on); };
        return made;
    }();
    std::vector<bool> notified;

    float KnobX() const { return toggle.knob->Owner().GetComponent<RectTransform>()->anchoredPosition.x; }
};

TEST_F(ToggleSwitchTest, SetValueShowsTheStateAtOnceWithoutNotifying) {
    for (const bool value : {true, false, true}) {
        toggle.SetValue(value);
        EXPECT_EQ(toggle.isOn, value);
        EXPECT_FLOAT_EQ(KnobX(), value ? 50 : -50);
        EXPECT_EQ(toggle.background->color, value ? toggle.activeBgColor : toggle.defaultBgColor);
        EXPECT_EQ(toggle.knob->color, value ? toggle.activeKnobColor : toggle.defaultKnobColor);
    }
    EXPECT_TRUE(notified.empty());
}

TEST_F(ToggleSwitchTest, ToggleSlidesOverAFifthOfASecondAndNotifiesAtOnce) {
    // Sets a known start without notifying, so the list below holds the toggle's entry alone.
    toggle.SetValue(false);
    toggle.Toggle();
    EXPECT_TRUE(toggle.isOn);
    EXPECT_EQ(notified, std::vector<bool>{true});
    Run(0.1);
    EXPECT_GT(KnobX(), -50);
    EXPECT_LT(KnobX(), 50);
    // With the 0.1 s before, this makes 13 frames, about 0.217 s, just past the 0.2 s slide.
    Run(0.11);
    EXPECT_FLOAT_EQ(KnobX(), 50);
    EXPECT_EQ(toggle.background->color, toggle.activeBgColor);

    // SetValue during a slide stops it: the slide must not carry the knob off afterwards.
    toggle.Toggle();
    Run(0.05);
    toggle.SetValue(true);
    // Longer than a full slide, so one still running would have taken the knob to -50 by now.
    Run(0.3);
    EXPECT_FLOAT_EQ(KnobX(), 50);
    EXPECT_EQ(toggle.knob->color, toggle.activeKnobColor);
    // SetValue added no entry. The extra parentheses keep the macro from splitting its arguments
    // at the comma inside the braces.
    EXPECT_EQ(notified, (std::vector<bool>{true, false}));
}

}  // namespace
