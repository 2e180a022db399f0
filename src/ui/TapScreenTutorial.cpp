/*
 * Shows a tap hint late in a scene until the player taps the play field. Once scene time passes
 * 120, Update fades the group in and sets the hand pulsing. The first tap outside the UI after
 * that adds one to the stored count, and after a delay the hint fades and is destroyed. Taps made
 * before the hint appears are ignored.
 */
#include "ui/TapScreenTutorial.h"

#include "platform/engine/Engine.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/UiCanvasGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiTweens.h"
#include "services/AudioManager.h"

#include <cstdint>
#include <limits>

namespace {
constexpr const char* kCountKey = "TapTutorial";
constexpr double kShowAfter = 120;
constexpr float kFadeIn = 0.3f;
constexpr float kPulseScale = 1.1f;
constexpr float kPulse = 0.4f;
constexpr double kStayAfterTap = 3;
constexpr float kFadeOut = 0.5f;
}  // namespace

void TapScreenTutorial::OnCreate() {
    // Two recorded dismissals are enough: counts 0 and 1 still allow the hint, 2 and above destroy
    // it on creation.
    if (PlayerSettings::Store().GetInt(kCountKey, 0) > 1) GetEngine().Destroy(Owner());
}

void TapScreenTutorial::Update() {
    if (!isActive && Clock().SceneTime() > kShowAfter) {
        isActive = true;
        TweenRunner& tweens = GetEngine().Tweens();
        if (UiCanvasGroup* fade = group.Get()) TweenAlpha(tweens, *fade, 1, kFadeIn);
        if (UiImage* hand = cursor.Get()) {
            if (RectTransform* rect = hand->Owner().GetComponent<RectTransform>()) {
                TweenScale(tweens, *rect, kPulseScale, kPulse).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
            }
        }
    }
    if (!isActive) return;
    Input& input = GetEngine().GetInput();
    if (input.TouchCount() == 0) return;
    if (!input.IsPointerOverUI() && input.PointerWentDown()) {
        Dismiss();
        AudioManager::Instance().Vibrate(VibrationType::Selection);
    }
}

void TapScreenTutorial::Dismiss() {
    // Taps can keep coming during the wait and the fade; without this guard each would raise the
    // count and schedule another removal.
    if (willDismiss) return;
    willDismiss = true;
    KeyValueStore& store = PlayerSettings::Store();
    const int32_t count = store.GetInt(kCountKey, 0);
    // A count edited up to the top of its range stays there rather than wrapping round.
    store.SetInt(kCountKey, count < std::numeric_limits<int32_t>::max() ? count + 1 : count);
    Ref<TapScreenTutorial> self(this);
    // Real time: the hint goes even while the game is paused.
    GetEngine().GetScheduler().Call(
        kStayAfterTap,
        [self] {
            if (!self) return;
            UiCanvasGroup* fade = self->group.Get();
            // With no group there is nothing to fade, so the object goes straight away.
            if (!fade) {
                self->GetEngine().Destroy(self->Owner());
                return;
            }
            TweenAlpha(self->GetEngine().Tweens(), *fade, 0, kFadeOut).OnComplete([self] {
                if (self) self->GetEngine().Destroy(self->Owner());
            });
        },
        true, Life());
}
