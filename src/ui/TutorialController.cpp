#include "ui/TutorialController.h"

#include "platform/engine/Engine.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvasLayer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTweens.h"
#include "services/Analytics.h"

namespace {
constexpr int kBackdropOrder = 9998;
constexpr int kFocusOrder = 9999;
constexpr float kDimAlpha = 0.8f;
constexpr float kDimFade = 0.5f;
constexpr Vec2 kCursorOffset{50, 20};  // right of and below the item's pivot (canvas y is down)
constexpr float kPulseScale = 1.1f;
constexpr float kPulse = 0.15f;
}  // namespace

void TutorialController::OnEnable() { StartRoutine(Run()); }

Routine TutorialController::Run() {
    Analytics::LogLevelStart(1);
    co_await WaitSeconds(Clock().DeltaTime());

    // Only a button that can be pressed is worth pointing at: pointing at a greyed-out one behind the
    // dimming would leave the player nothing to tap. A new player can always afford the first one.
    co_await WaitUntil([this] {
        const UiButton* button = addEnemyButton.Get();
        return !button || button->CanPress();
    });
    UiButton* target = addEnemyButton.Get();
    if (!target) co_return;

    SetTextLabel("点击增加敌人");
    if (RectTransform* item = target->Owner().GetComponent<RectTransform>()) FocusOnItem(*item);
    Ref<TutorialController> self(this);
    // After the button's own action, as a listener added at run time comes after the authored one.
    target->onClick = [self, action = target->onClick] {
        if (action) action();
        if (self) self->tutorialProgress = 1;
    };
    co_await WaitUntil([this] { return tutorialProgress == 1; });

    CancelFocus();
    PlayerSettings::Store().SetInt("TutorialComplete", 1);
}

void TutorialController::SetTextLabel(const std::string& text) {
    if (UiLabel* label = infoLabel.Get()) label->text = text;
}

void TutorialController::FocusOnItem(RectTransform& item) {
    if (GameObject* content = tutorialContent.Get()) content->SetActive(true);

    // Its own layer lifts the item, taps and all, above the dimming without moving it.
    if (!focusedItem) focusedItem = &item.Owner().AddComponent<UiCanvasLayer>();

    TweenRunner& tweens = GetEngine().Tweens();
    if (UiCanvasLayer* layer = backdrop.Get()) layer->sortingOrder = kBackdropOrder;
    if (UiImage* image = backdropImage.Get()) {
        image->color.a = 0;
        TweenAlpha(tweens, *image, kDimAlpha, kDimFade);
    }
    focusedItem->overrideSorting = true;
    focusedItem->sortingOrder = kFocusOrder;

    if (RectTransform* hand = cursor.Get()) {
        const UiCanvas screen = UiSystem::ScreenOf(GetEngine());
        const Vec2 size{screen.width, screen.height};
        const UiRect rect = item.WorldRect(size);
        const Vec2 pivot{rect.x + rect.width * item.pivot.x, rect.y + rect.height * item.pivot.y};
        hand->anchoredPosition = hand->AnchoredPositionFor(pivot + kCursorOffset, size);
        tweens.KillTarget(hand);
        hand->scale = 1;
        TweenScale(tweens, *hand, kPulseScale, kPulse).SetEase(Ease::Flash).SetLoops(-1, LoopType::Yoyo);
    }
}

void TutorialController::CancelFocus() {
    if (GameObject* content = tutorialContent.Get()) content->SetActive(false);
    if (UiCanvasLayer* layer = focusedItem.Get()) GetEngine().Destroy(*layer);
    focusedItem.Reset();
}
