/*
 * Checks Evaluate, which maps an ease and a time from 0 to 1 to a progress value, with two
 * optional parameters whose meaning depends on the ease. One loop holds every ease to its exact
 * end values, and a table pins values in between. The remaining tests cover the parameters:
 * overshoot for the back eases, amplitude and period for the elastic ones, flash count and decay
 * for the flashes. Peak and Trough find extremes by sampling, since those rarely fall on a round
 * time.
 */
#include "platform/engine/Easing.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// These four return to 0 at time 1 with their default parameters, whereas the other eases end on
// 1.
bool IsFlash(Ease ease) {
    return ease == Ease::Flash || ease == Ease::InFlash || ease == Ease::OutFlash || ease == Ease::InOutFlash;
}

// Samples 1001 evenly spaced times, both ends included. The result can fall slightly short of the
// true maximum but not exceed it, hence the 1e-3 tolerance in the callers. The starting value of
// -10 lies below what the eases tested here return.
float Peak(Ease ease, float overshoot) {
    float peak = -10;
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, Evaluate(ease, i / 1000.0f, overshoot, 0));
    return peak;
}

// Mirror of Peak, starting above the expected values and keeping the smallest sample.
float Trough(Ease ease, float overshoot) {
    float trough = 10;
    for (int i = 0; i <= 1000; ++i) trough = std::min(trough, Evaluate(ease, i / 1000.0f, overshoot, 0));
    return trough;
}

}  // namespace

TEST(EasingTest, EveryEaseStartsAtZeroAndEndsExactlyOnOneOrBackAtZeroForFlashes) {
    // Walks the enum by number, which relies on the eases being numbered from 0 to kEaseCount - 1
    // without gaps.
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease ease = static_cast<Ease>(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(Evaluate(ease, 0), 0.0f);
        // Exact equality, not a tolerance: a tween that finishes must land on its target without a
        // rounding remainder.
        EXPECT_EQ(Evaluate(ease, 1), IsFlash(ease) ? 0.0f : 1.0f);
        // Out of range time is clamped rather than extrapolated.
        EXPECT_EQ(Evaluate(ease, -0.5f), Evaluate(ease, 0));
        EXPECT_EQ(Evaluate(ease, 1.5f), Evaluate(ease, 1));
    }
}

TEST(EasingTest, MidValuesMatchTheStandardFormulas) {
    struct Case {
        const char* name;
        Ease ease;
        float t;
        float expected;
    };
    // Most rows can be worked by hand. InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, and at 0.75 it is
    // 1 - 2 * 0.25^2 = 0.875. InOutBounce at 0.25 is half of InBounce at 0.5, 0.234375 / 2 =
    // 0.1171875. The extra rows for InOutQuad and OutBounce reach branches that a single time
    // would miss.
    const Case cases[] = {
        {"Linear", Ease::Linear, 0.3f, 0.3f},
        {"InSine", Ease::InSine, 0.5f, 0.2928932f},
        {"OutSine", Ease::OutSine, 0.5f, 0.7071068f},
        {"InOutSine", Ease::InOutSine, 0.25f, 0.1464466f},
        {"InQuad", Ease::InQuad, 0.5f, 0.25f},
        {"OutQuad", Ease::OutQuad, 0.5f, 0.75f},
        {"InOutQuad", Ease::InOutQuad, 0.25f, 0.125f},
        {"InOutQuad late", Ease::InOutQuad, 0.75f, 0.875f},
        {"InCubic", Ease::InCubic, 0.5f, 0.125f},
        {"OutCubic", Ease::OutCubic, 0.5f, 0.875f},
        {"InOutCubic", Ease::InOutCubic, 0.25f, 0.0625f},
        {"InQuart", Ease::InQuart, 0.5f, 0.0625f},
        {"OutQuart", Ease::OutQuart, 0.5f, 0.9375f},
        {"InOutQuart", Ease::InOutQuart, 0.75f, 0.96875f},
        {"InQuint", Ease::InQuint, 0.5f, 0.03125f},
        {"OutQuint", Ease::OutQuint, 0.5f, 0.96875f},
        {"InOutQuint", Ease::InOutQuint, 0.25f, 0.015625f},
        {"InExpo", Ease::InExpo, 0.5f, 0.03125f},
        {"OutExpo", Ease::OutExpo, 0.5f, 0.96875f},
        {"InOutExpo", Ease::InOutExpo, 0.25f, 0.015625f},
        {"InCirc", Ease::InCirc, 0.5f, 0.1339746f},
        {"OutCirc", Ease::OutCirc, 0.5f, 0.8660254f},
        {"InOutCirc", Ease::InOutCirc, 0.25f, 0.0669873f},
        {"InElastic", Ease::InElastic, 0.5f, -0.015625f},
        {"OutElastic", Ease::OutElastic, 0.5f, 1.015625f},
        {"InOutElastic", Ease::InOutElastic, 0.5f, 0.5f},
        {"InBack", Ease::InBack, 0.5f, -0.0876975f},
        {"OutBack", Ease::OutBack, 0.5f, 1.0876975f},
        {"InOutBack", Ease::InOutBack, 0.25f, -0.0996818f},
        {"InBounce", Ease::InBounce, 0.5f, 0.234375f},
        {"OutBounce", Ease::OutBounce, 0.5f, 0.765625f},
        {"OutBounce third hop", Ease::OutBounce, 0.8f, 0.94f},
        {"OutBounce last hop", Ease::OutBounce, 0.95f, 0.9845313f},
        {"InOutBounce", Ease::InOutBounce, 0.25f, 0.1171875f},
        {"Flash", Ease::Flash, 0.5f, 1},
    };
    for (const Case& c : cases) {
        // No parameters are passed, so the table also pins the defaults for the back, elastic and
        // flash eases.
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << c.name;
    }
}

TEST(EasingTest, BackEasesOvershootByTheirParameter) {
    // The standard 1.70158 is chosen to overshoot by 10 %.
    EXPECT_NEAR(Peak(Ease::OutBack, kBackOvershoot), 1.1f, 1e-3f);
    EXPECT_NEAR(Trough(Ease::InBack, kBackOvershoot), -0.1f, 1e-3f);
    EXPECT_NEAR(Peak(Ease::InOutBack, kBackOvershoot), 1.1f, 1e-3f);
    // The peak rises 4s^3 / (27(s + 1)^2) above 1, which for s = 4 is 256 / 675, about 0.38.
    EXPECT_GT(Peak(Ease::OutBack, 4), 1.3f);
    // Without overshoot a back ease is a plain cubic.
    for (const float t : {0.2f, 0.5f, 0.8f}) {
        // The back formula t^2 * ((s + 1) * t - s) shrinks to t^3 when s is 0.
        EXPECT_NEAR(Evaluate(Ease::InBack, t, 0, 0), Evaluate(Ease::InCubic, t), 1e-6f);
        EXPECT_NEAR(Evaluate(Ease::OutBack, t, 0, 0), Evaluate(Ease::OutCubic, t), 1e-6f);
    }
}

TEST(EasingTest, ElasticTakesAmplitudeAndPeriod) {
    // Amplitudes below 1 cannot reach the end value, so they count as 1.
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutElastic, 0.5f, 0.2f, 0.3f), Evaluate(Ease::OutElastic, 0.5f, 1, 0.3f));
    // Guards against a period that is accepted but ignored, which the other two checks would not
    // reveal.
    EXPECT_NE(Evaluate(Ease::OutElastic, 0.5f, 1, 0.6f), Evaluate(Ease::OutElastic, 0.5f, 1, 0.3f));
    // A zero period would divide by zero.
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutElastic, 0.5f, 1, 0), Evaluate(Ease::OutElastic, 0.5f));
}

TEST(EasingTest, FlashCountsFlashesAndDecays) {
    struct Case {
        Ease ease;
        float flashes;
        float decay;
        float t;
        float expected;
    };
    // Without decay the value is a triangle wave: 2 * flashes * t rises to 1 and falls back to 0.
    // For 1.5 flashes at t = 2/3 that product is 2, the end of the first flash, so the value is 0.
    // Decay 1 multiplies the wave by 1 - t: two flashes at 0.25 give 1 * 0.75. Decay -1 multiplies
    // it by t, giving 0.25. The timed variants bend t first, so InFlash peaks where t^2 = 0.5.
    const Case cases[] = {
        {Ease::Flash, 1, 0, 0.25f, 0.5f},
        {Ease::Flash, 1, 0, 0.5f, 1},
        {Ease::Flash, 1, 0, 1, 0},
        {Ease::Flash, 2, 0, 0.25f, 1},
        {Ease::Flash, 2, 0, 0.5f, 0},
        {Ease::Flash, 3, 0, 1, 0},
        // Half a flash ends on the peak: a pop to the end value.
        {Ease::Flash, 0.5f, 0, 1, 1},
        {Ease::Flash, 1.5f, 0, 1, 1},
        {Ease::Flash, 1.5f, 0, 0.6666667f, 0},
        // Decay 1 fades the flashes out, -1 fades them in.
        {Ease::Flash, 2, 1, 0.25f, 0.75f},
        {Ease::Flash, 2, 1, 0.75f, 0.25f},
        {Ease::Flash, 0.5f, 1, 1, 0},
        {Ease::Flash, 2, -1, 0.25f, 0.25f},
        {Ease::Flash, 2, -1, 0.75f, 0.75f},
        // The timed variants move the peak of a single flash.
        {Ease::OutFlash, 1, 0, 0.2928932f, 1},
        {Ease::InFlash, 1, 0, 0.7071068f, 1},
        {Ease::InOutFlash, 1, 0, 0.5f, 1},
        {Ease::InOutFlash, 2, 0, 0.5f, 0},
        {Ease::OutFlash, 2, 0, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Evaluate(c.ease, c.t, c.flashes, c.decay), c.expected, 1e-5f)
            << "ease " << int(c.ease) << ", " << c.flashes << " flashes, decay " << c.decay << ", t " << c.t;
    }
}
