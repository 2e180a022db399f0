/*
 * Checks a countdown label from its text format up to the callback it fires at the end. Each
 * fixture test works on an icon built from a small template, whose time label is driven by a timer
 * on the same child object. The icon passes time, visibility and callback on to that timer, and
 * the tests move it forward by stepping the engine. Order matters: time is set before the icon is
 * shown, and the callback is armed last.
 */
#include "platform/engine/Engine.h"
#include "platform/ui/UiLabel.h"
#include "ui/RvCountdownIcon.h"
#include "ui/TimerText.h"

#include <gtest/gtest.h>

namespace {

TEST(TimerTextFormatTest, ShowsTheTwoLargestUnitsAndNeverAnEmptyLabel) {
    // Seconds round down, not towards zero: 59.9 gives 59s, while -0.01 already gives -1s. From an
    // hour up the seconds are dropped, so 7199 reads 1h 59m.
    const struct {
        float seconds;
        const char* shown;
    } cases[] = {{65, "1m 5s"}, {3725, "1h 2m"}, {3600, "1h 0m"}, {59.9f, "59s"}, {60, "1m 0s"},
                 {0, "0s"},     {-0.5f, "-1s"},  {-0.01f, "-1s"}, {7199, "1h 59m"}};
    for (const auto& c : cases) EXPECT_EQ(TimerText::Format(c.seconds), c.shown) << c.seconds;
}

class TimerTextTest : public ::testing::Test {
protected:
    Engine engine;
    GameObject* iconObject = nullptr;
    RvCountdownIcon* icon = nullptr;
    TimerText* timer = nullptr;
    UiLabel* label = nullptr;

    void SetUp() override {
        engine.RegisterTemplate("Test/Icon", [](GameObject& root) {
            GameObject& text = root.GetEngine().CreateObject("Time", &root);
            UiLabel& l = text.AddComponent<UiLabel>();
            TimerText& t = text.AddComponent<TimerText>();
            t.label = &l;
            root.AddComponent<RvCountdownIcon>().timerText = &t;
            // The root starts inactive, so the timer does not run until a test toggles the icon
            // on.
            root.SetActive(false);
        });
        iconObject = engine.Instantiate("Test/Icon");
        icon = iconObject->GetComponent<RvCountdownIcon>();
        timer = icon->timerText.Get();
        label = timer->label.Get();
    }

    // Starts a boost the way the HUD does: time, show, then arm.
    void Start(int seconds, std::function<void()> done) {
        icon->SetTime(seconds);
        icon->Toggle(true);
        icon->SetOnComplete(std::move(done));
    }
};

TEST_F(TimerTextTest, ASixtySecondBoostCountsDownAndFiresOnceOnTheFrameAfterZero) {
    int fired = 0;
    Start(60, [&] { ++fired; });
    EXPECT_EQ(label->text, "1m 0s");
    engine.Step(0.5f);  // capped at 0.1 s per frame by the engine
    // One capped step leaves 59.9 s, which rounds down to 59s.
    EXPECT_EQ(label->text, "59s");
    while (timer->CurrentTime() > 0) engine.Step(0.1f);
    // The frame that reaches zero does not fire; the next one does.
    EXPECT_EQ(fired, 0);
    engine.Step(0.1f);
    EXPECT_EQ(fired, 1);
    for (int i = 0; i < 20; ++i) engine.Step(0.1f);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(*icon->OnComplete()) << "the callback is cleared once it has fired";
}

// The callback is let go before it runs, so one that starts the timer again keeps its new arming.
TEST_F(TimerTextTest, ACallbackThatStartsTheTimerAgainStaysArmed) {
    int fired = 0;
    Start(0, [&] {
        // Only the first firing starts the timer again, otherwise the chain would never end.
        if (++fired == 1) Start(1, [&] { ++fired; });
    });
    engine.Step(0.1f);
    EXPECT_EQ(fired, 1);
    ASSERT_TRUE(*icon->OnComplete());
    // Twelve steps make 1.2 s, enough for the one-second rerun and its extra firing frame.
    for (int i = 0; i < 12; ++i) engine.Step(0.1f);
    EXPECT_EQ(fired, 2);
}

TEST_F(TimerTextTest, ZeroFiresOnTheFirstActiveFrame) {
    int fired = 0;
    Start(0, [&] { ++fired; });
    EXPECT_EQ(label->text, "0s");
    engine.Step(1.0f / 60);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTextTest, ReactivatingRestartsAndPauseHoldsTheTime) {
    Start(30, [] {});
    for (int i = 0; i < 50; ++i) engine.Step(0.1f);
    EXPECT_NEAR(timer->CurrentTime(), 25, 0.15);
    // Hiding and showing goes back to the full 30 s, not to the 25 s that were left.
    icon->Toggle(false);
    icon->Toggle(true);
    EXPECT_FLOAT_EQ(timer->CurrentTime(), 30);

    engine.SetTimeScale(0);
    for (int i = 0; i < 50; ++i) engine.Step(0.1f);
    EXPECT_FLOAT_EQ(timer->CurrentTime(), 30);
}

TEST_F(TimerTextTest, WithoutACallbackTheTimeRunsNegative) {
    icon->SetTime(1);
    icon->Toggle(true);
    for (int i = 0; i < 15; ++i) engine.Step(0.1f);  // half a second past zero
    EXPECT_LT(timer->CurrentTime(), 0);
    EXPECT_EQ(label->text, "-1s");
    // Ten more steps bring the time from about -0.5 to -1.5, which rounds down to -2s.
    for (int i = 0; i < 10; ++i) engine.Step(0.1f);
    EXPECT_EQ(label->text, "-2s");
}

}  // namespace
