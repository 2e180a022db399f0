#include "GameSceneFixture.h"

#include "platform/sdk/AnalyticsSink.h"
#include "platform/sdk/Haptics.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvasGroup.h"
#include "platform/ui/UiCanvasLayer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiSystem.h"
#include "ui/HandController.h"
#include "ui/TapScreenTutorial.h"
#include "ui/TutorialController.h"

#include "UiTestSupport.h"

#include <algorithm>
#include <string>

namespace {

constexpr Vec2 kPlayArea{270, 480};  // pointer units: the middle of the lane
constexpr float kFrameTime = 1.0f / 60;

int LevelStarts(int level) {
    const std::string name = "Level_Start_" + std::string(level < 10 ? "000" : "00") + std::to_string(level);
    const auto& events = AnalyticsSink::History();
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const AnalyticsSink::Event& e) { return e.name == name; }));
}

class TutorialTest : public GameSceneFixture {
protected:
    TutorialTest() { firstStart = true; }

    void NewStart(const std::function<void(GameData&)>& edit = {}) {
        AnalyticsSink::ClearHistory();
        StartGame(edit);
    }
    TutorialController& Tutorial() { return *Find("Tutorial")->GetComponent<TutorialController>(); }
    // What a finger at the middle of the named element would press.
    GameObject* HitAt(std::string_view path) {
        const UiCanvas screen = UiSystem::ScreenOf(*engine);
        const Vec2 centre = Find(path)->GetComponent<RectTransform>()->WorldRect({screen.width, screen.height}).Centre();
        return UiSystem::Find(*engine)->Raycast(centre).object;
    }
};

// The whole first start: dimmed HUD, the enemies button lifted and pointed at, every other tap
// swallowed, and the one tap that buys the first enemy completes it for good.
TEST_F(TutorialTest, FirstStartLeadsToTheEnemyButtonOnceAndNeverAgain) {
    NewStart();
    EXPECT_EQ(LevelStarts(1), 1);
    RunSeconds(0.6);
    ASSERT_TRUE(Shown("TutorialContent"));
    EXPECT_EQ(Find("Tutorial/TutorialContent/InfoLabel")->GetComponent<UiLabel>()->text, "点击增加敌人");
    EXPECT_FLOAT_EQ(Tutorial().backdropImage->color.a, 0.8f);
    const UiCanvasLayer* lifted = Find("EnemiesButton/Buy")->GetComponent<UiCanvasLayer>();
    ASSERT_NE(lifted, nullptr);
    EXPECT_EQ(lifted->sortingOrder, 9999);
    EXPECT_EQ(Tutorial().backdrop->sortingOrder, 9998);
    EXPECT_EQ(HitAt("EnemiesButton/Buy"), Find("EnemiesButton/Buy"));
    EXPECT_EQ(HitAt("TrapButton/Buy"), Find("Tutorial/TutorialContent/Backdrop")) << "the dimming swallows the rest";

    // The hand points at the button, right of and below its middle, and pulses.
    const UiCanvas screen = UiSystem::ScreenOf(*engine);
    const UiRect button = Find("EnemiesButton/Buy")->GetComponent<RectTransform>()->WorldRect({screen.width, screen.height});
    const RectTransform& hand = *Tutorial().cursor;
    const UiRect handRect = hand.WorldRect({screen.width, screen.height});
    const Vec2 tip{handRect.x + handRect.width * hand.pivot.x, handRect.y + handRect.height * hand.pivot.y};
    EXPECT_NEAR(tip.x, button.Centre().x + 50, 1);
    EXPECT_NEAR(tip.y, button.Centre().y + 20, 1);
    float smallest = 2, largest = 0;
    for (int i = 0; i < 30; ++i) {
        engine->Step(kFrame);
        smallest = std::min(smallest, hand.scale);
        largest = std::max(largest, hand.scale);
    }
    EXPECT_LT(smallest, 1.02f);
    EXPECT_GT(largest, 1.05f);

    Tap("TrapButton/Buy");
    EXPECT_EQ(Data().TrapLevel, 1) << "nothing behind the dimming is pressed";
    EXPECT_TRUE(Shown("TutorialContent"));
    EXPECT_FALSE(PlayerSettings::Store().HasKey("TutorialComplete"));

    Tap("EnemiesButton/Buy");
    EXPECT_EQ(Data().EnemyLevel, 1) << "the button's own action runs too";
    EXPECT_EQ(Tutorial().Progress(), 1);
    EXPECT_FALSE(Shown("TutorialContent"));
    EXPECT_TRUE(PlayerSettings::Store().HasKey("TutorialComplete"));
    engine->Step(kFrame);
    EXPECT_EQ(Find("EnemiesButton/Buy")->GetComponent<UiCanvasLayer>(), nullptr) << "the lifting layer is gone";

    NewStart();
    RunSeconds(1);
    EXPECT_FALSE(Shown("Tutorial"));
    EXPECT_EQ(LevelStarts(1), 0);
}

// Closing the game before the tap leaves the key absent: the next start guides again and logs the
// stage's start again.
TEST_F(TutorialTest, UnfinishedTutorialRunsAgainAtTheNextStart) {
    NewStart();
    RunSeconds(1);
    ASSERT_TRUE(Shown("TutorialContent"));
    NewStart();
    EXPECT_EQ(LevelStarts(1), 1);
    RunSeconds(1);
    EXPECT_TRUE(Shown("TutorialContent"));
}

// A save from before the guide existed may start with nothing to spend: the guide waits until the
// button can be pressed, rather than dim a screen whose only way on is greyed out.
TEST_F(TutorialTest, WaitsForAnEnemyButtonThatCanBePressed) {
    NewStart([](GameData& d) {
        d.Stage = 4;
        d.EnemyLevel = 3;
        d.Money = BigAmount(0);
    });
    RunSeconds(1);
    EXPECT_TRUE(Shown("Tutorial"));
    EXPECT_FALSE(Shown("TutorialContent"));
    Tap("TrapButton");  // the rest of the screen stays usable meanwhile
    Data().Money = BigAmount(1000000);
    RunSeconds(0.2);
    EXPECT_TRUE(Shown("TutorialContent"));
}

class TapHintTest : public GameSceneFixture {
protected:
    TapScreenTutorial* Hint() {
        GameObject* object = Find("TapScreenTutorial");
        return object ? object->GetComponent<TapScreenTutorial>() : nullptr;
    }
    float Alpha() { return Hint()->group->alpha; }
    void TapAt(Vec2 pointer) {
        engine->GetInput().QueuePointerDown(pointer);
        engine->Step(kFrame);
        engine->GetInput().QueuePointerUp(pointer);
        engine->Step(kFrame);
    }
    int StoredCount() { return PlayerSettings::Store().GetInt("TapTutorial", 0); }
};

// Two minutes in the hint fades in; a HUD button does not dismiss it, the play area does, once
// however often it is tapped while it waits out its three seconds; then it fades and goes.
TEST_F(TapHintTest, ShowsAfterTwoMinutesAndOnlyAPlayAreaTapDismissesItOnce) {
    StartGame();
    ASSERT_NE(Hint(), nullptr);
    RunSeconds(119.5, 0.1f);
    EXPECT_FALSE(Hint()->IsActive());
    EXPECT_FLOAT_EQ(Alpha(), 0);
    RunSeconds(1);
    EXPECT_TRUE(Hint()->IsActive());
    EXPECT_FLOAT_EQ(Alpha(), 1);

    Tap("SettingsButton");
    RunSeconds(0.5);
    Tap("SettingsModal/Panel/CloseButton");
    RunSeconds(0.3);
    Tap("TrapButton/Buy");
    EXPECT_FALSE(Hint()->WillDismiss()) << "taps on the HUD are not taps on the screen";
    EXPECT_EQ(StoredCount(), 0);

    int selections = 0;
    const Haptics::Observer previous = Haptics::SetObserver([&](HapticCue cue) { selections += cue == HapticCue::SelectionTick; });
    TapAt(kPlayArea);
    EXPECT_TRUE(Hint()->WillDismiss());
    EXPECT_EQ(StoredCount(), 1);
    EXPECT_EQ(selections, 2) << "the tap's own cue and the hint's";
    TapAt(kPlayArea);
    TapAt(kPlayArea);
    EXPECT_EQ(StoredCount(), 1) << "raised once per dismissal";
    EXPECT_EQ(selections, 6) << "later taps still vibrate";

    RunSeconds(2.8);
    EXPECT_FLOAT_EQ(Alpha(), 1) << "it stays three seconds";
    RunSeconds(0.9);
    EXPECT_EQ(Hint(), nullptr);
    TapAt(kPlayArea);
    EXPECT_EQ(selections, 7) << "gone: only the tap's own cue";
    Haptics::SetObserver(previous);
    EXPECT_EQ(StoredCount(), 1);
}

TEST_F(TapHintTest, ComesBackEachStageUntilDismissedTwice) {
    for (const int count : {0, 1, 2, 5}) {
        SCOPED_TRACE(count);
        PlayerSettings::Store().SetInt("TapTutorial", count);
        StartGame();
        EXPECT_EQ(Hint() != nullptr, count < 2);
    }
}

// The window's pointer: follows the mouse, squeezes while pressed, hides when the mouse leaves.
TEST(HandControllerTest, FollowsThePointerAndSqueezesWhilePressed) {
    Engine engine;
    engine.CreateObject("Ui").AddComponent<UiSystem>();
    CreatePointerHand(engine);
    Input& input = engine.GetInput();
    input.QueuePointerMove({100, 200});
    engine.Step(kFrameTime);
    GameObject* hand = engine.FindObject("Hand");
    ASSERT_NE(hand, nullptr);
    const RectTransform& rect = *hand->GetComponent<RectTransform>();
    const UiRect drawn = rect.WorldRect({UiCanvas{}.width, UiCanvas{}.height});
    EXPECT_NEAR(drawn.x + drawn.width * rect.pivot.x, 200, 0.01f);
    EXPECT_NEAR(drawn.y + drawn.height * rect.pivot.y, 400, 0.01f);
    EXPECT_FALSE(UiSystem::Find(engine)->IsOverUI({100, 200})) << "the hand never takes a tap";

    input.QueuePointerDown({100, 200});
    engine.Run(15, kFrameTime);
    EXPECT_FLOAT_EQ(rect.scale, 0.9f);
    input.QueuePointerUp({100, 200});
    engine.Run(15, kFrameTime);
    EXPECT_FLOAT_EQ(rect.scale, 1.0f);

    input.SetPointerPresent(false);
    engine.Step(kFrameTime);
    EXPECT_FALSE(hand->GetComponent<UiImage>()->Enabled());
    input.SetPointerPresent(true);
    engine.Step(kFrameTime);
    EXPECT_TRUE(hand->GetComponent<UiImage>()->Enabled());
}

}  // namespace
