/*
 * Runs a pop-up's entrance and exit as tweens on its panel, sliding its vertical position or
 * changing its scale, while the backdrop fades alongside. Show activates the object and starts the
 * panel from its hidden pose; Hide raises willDismiss and leaves deactivating or destroying the
 * object to the panel tween's completion. Both call onToggle as the animation starts, not when it
 * ends.
 */
#include "ui/BasicModal.h"

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"

namespace {
constexpr float kBackdropFade = 0.2f;
constexpr float kSlideIn = 0.5f;
constexpr float kGrowIn = 0.4f;
constexpr float kSlideOut = 0.5f;
constexpr float kShrinkOut = 0.2f;
// The entrance overshoots gently; the exit slide uses the usual back overshoot.
constexpr float kEntranceOvershoot = 1.0f;
constexpr float kStandardOvershoot = 1.70158f;
}  // namespace

bool BasicModal::IsActive() const { return Owner().ActiveSelf(); }

void BasicModal::FadeBackdrop(float alpha) {
    UiImage* image = backdrop.Get();
    if (!image) return;
    // The callbacks test this reference on each call, so they do nothing once the image is gone.
    Ref<UiImage> target(image);
    GetEngine()
        .Tweens()
        .To([target] { return target ? target->color.a : 0.0f; },
            [target](float a) {
                if (target) target->color.a = a;
            },
            alpha, kBackdropFade)
        .SetTarget(image->Life(), image);
}

void BasicModal::Show() {
    // Otherwise the exit's completion would deactivate or destroy a window that had just been
    // shown again.
    if (willDismiss) return;
    Owner().SetActive(true);
    FadeBackdrop(backdropAlpha);
    if (RectTransform* panel = modal.Get()) {
        Ref<RectTransform> target(panel);
        TweenRunner& tweens = GetEngine().Tweens();
        if (appearType == ModalAppearType::FromBottom) {
            panel->anchoredPosition.y = kOffScreenY;  // never a frame at rest first
            // OutBack overshoots: y runs from 1920 to slightly below 0, a little above the resting
            // place, then settles on 0.
            tweens.To([target] { return target ? target->anchoredPosition.y : 0.0f; },
                      [target](float y) {
                          if (target) target->anchoredPosition.y = y;
                      },
                      0.0f, kSlideIn)
                .SetEase(Ease::OutBack, kEntranceOvershoot)
                .SetTarget(panel->Life(), panel);
        } else {
            panel->scale = 0;
            tweens.To([target] { return target ? target->scale : 0.0f; },
                      [target](float s) {
                          if (target) target->scale = s;
                      },
                      1.0f, kGrowIn)
                .SetEase(Ease::OutBack, kEntranceOvershoot)
                .SetTarget(panel->Life(), panel);
        }
    }
    if (onToggle) onToggle(true);
    // Last among its siblings draws on top.
    Owner().SetAsLastSibling();
}

void BasicModal::Hide() {
    if (willDismiss) return;
    // Set before any tween starts, so a second Hide can neither start another exit nor notify
    // twice.
    willDismiss = true;
    FadeBackdrop(0);
    if (RectTransform* panel = modal.Get()) {
        Ref<RectTransform> target(panel);
        Ref<BasicModal> self(this);
        auto finish = [self] {
            if (!self) return;
            if (self->destroyOnHide) {
                self->GetEngine().Destroy(self->Owner());
            } else {
                self->Owner().SetActive(false);
                // Cleared only after deactivation, which makes the window ready for the next Show;
                // a destroyed window needs no reset.
                self->willDismiss = false;
            }
        };
        TweenRunner& tweens = GetEngine().Tweens();
        if (appearType == ModalAppearType::FromBottom) {
            tweens.To([target] { return target ? target->anchoredPosition.y : 0.0f; },
                      [target](float y) {
                          if (target) target->anchoredPosition.y = y;
                      },
                      kOffScreenY, kSlideOut)
                .SetEase(Ease::OutBack, kStandardOvershoot)
                .SetTarget(panel->Life(), panel)
                .OnComplete(finish);
        } else {
            tweens.To([target] { return target ? target->scale : 0.0f; },
                      [target](float s) {
                          if (target) target->scale = s;
                      },
                      0.0f, kShrinkOut)
                .SetEase(Ease::OutSine)
                .SetTarget(panel->Life(), panel)
                .OnComplete(finish);
        }
    }
    // With a panel, the object is still active here, for another 0.5 s when sliding or 0.2 s when
    // shrinking, so a listener that asks IsActive gets true.
    if (onToggle) onToggle(false);
}
