#include "GameSceneFixture.h"
#include "UiTestSupport.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "ui/SpeedBonusBadge.h"
#include "ui/TapRipple.h"

#include <fmt/format.h>

#include <vector>

namespace {

class TapFeedbackTest : public GameSceneFixture {
protected:
    void Tap(Vec2 at) {
        engine->GetInput().QueuePointerDown(at);
        engine->GetInput().QueuePointerUp(at);
        engine->Step(kFrame);
    }
    std::vector<UiImage*> ShownRipples() const {
        std::vector<UiImage*> shown;
        for (const Ref<UiImage>& disc : Ripple().discs) {
            if (disc && disc->Owner().ActiveInHierarchy()) shown.push_back(disc.Get());
        }
        return shown;
    }
    TapRipple& Ripple() const { return *engine->FindObject("GameCanvas")->GetComponent<TapRipple>(); }
    SpeedBonusBadge& Badge() const { return *engine->FindObject("GameCanvas")->GetComponent<SpeedBonusBadge>(); }
};

// A tap on the lane ripples where it landed, on the canvas at twice the pointer's position, and the
// ripple widens and fades away; a tap on a button ripples nothing.
TEST_F(TapFeedbackTest, ATapOnTheLaneRipplesWhereItLanded) {
    StartGame();
    ASSERT_NE(engine->FindObject("GameCanvas"), nullptr);
    EXPECT_TRUE(ShownRipples().empty());
    Tap({200, 500});
    ASSERT_EQ(ShownRipples().size(), 1u);
    UiImage& disc = *ShownRipples()[0];
    const RectTransform& rect = *disc.Owner().GetComponent<RectTransform>();
    EXPECT_NEAR(rect.anchoredPosition.x, 400, 0.01f);
    EXPECT_NEAR(rect.anchoredPosition.y, 1000, 0.01f);
    const float size = rect.sizeDelta.x;
    const float alpha = disc.color.a;
    RunSeconds(0.15);
    EXPECT_GT(rect.sizeDelta.x, size) << "widens";
    EXPECT_LT(disc.color.a, alpha) << "fades";
    RunSeconds(TapRipple::kLifetime);
    EXPECT_TRUE(ShownRipples().empty());

    TapObject(*engine, *engine->FindObject("TrapButton"), kFrame);
    EXPECT_TRUE(ShownRipples().empty()) << "a button's tap";
}

// Taps raise the speed bonus: the HUD says so with the bonus, and stops once it has eased back.
TEST_F(TapFeedbackTest, TheHudShowsTheSpeedBonusWhileItIsUp) {
    StartGame();
    GameObject& badge = *Badge().badge;
    EXPECT_FALSE(badge.ActiveSelf());
    for (int i = 0; i < 6; ++i) Tap({270, 500});
    ASSERT_GT(Controller()->speedBonus, SpeedBonusBadge::kShownAbove);
    EXPECT_TRUE(badge.ActiveSelf());
    EXPECT_EQ(Badge().label->text, fmt::format("×{:.1f}", Controller()->speedBonus));
    RunSeconds(10);
    EXPECT_LT(Controller()->speedBonus, SpeedBonusBadge::kShownAbove);
    EXPECT_FALSE(badge.ActiveSelf());
}

}  // namespace
