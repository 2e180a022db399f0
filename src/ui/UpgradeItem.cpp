/*
 * Fills one menu row from the values handed to it, passes presses of its button on to
 * OnUpgradeClick, and plays a highlight across the row. Start takes over the button's onClick, but
 * OnUpgradeClick is looked up at each press, so it may be set or changed later. The highlight is a
 * fade and a sweep running side by side.
 */
#include "ui/UpgradeItem.h"

#include "core/IdleUtils.h"
#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "ui/UiBuild.h"

#include <fmt/format.h>

namespace {
constexpr float kFxFade = 0.75f;
constexpr float kFxSweep = 1.0f;

void SetText(const Ref<UiLabel>& label, std::string text) {
    if (UiLabel* target = label.Get()) target->text = std::move(text);
}

void SetShown(const Ref<GameObject>& object, bool shown) {
    if (GameObject* target = object.Get()) target->SetActive(shown);
}
}  // namespace

void UpgradeItem::Start() {
    UiButton* button = upgradeButton.Get();
    if (!button) return;
    // The handler is stored on the button, so it holds a Ref and tests it in case the row is gone
    // by the time of a press.
    Ref<UpgradeItem> self(this);
    button->onClick = [self] {
        if (self && self->OnUpgradeClick) self->OnUpgradeClick();
    };
}

void UpgradeItem::SetView(const BigAmount& cost, int level, const std::string& bonusText,
                          const std::string& nextBonusText, bool canPurchase) {
    if (UiButton* button = upgradeButton.Get()) button->interactable = canPurchase;
    SetText(titleLabel, titleFormat);
    SetText(costLabel, IdleUtils::FormatNumber(cost));
    // Below level 1 the bonus texts passed in are ignored and their labels are left as they were.
    if (level < 1) {
        SetText(levelLabel, "");
        SetShown(bonusObject, false);
        SetShown(levelView, false);
        return;
    }
    SetText(levelLabel, fmt::format("等级 {}", level));
    SetShown(bonusObject, true);
    SetText(currentBonusLabel, bonusText);
    SetText(nextBonusLabel, nextBonusText);
    SetShown(levelView, true);
}

void UpgradeItem::ShowUpgradeFx() {
    UiImage* image = upgradeFx.Get();
    if (!image) return;
    TweenRunner& tweens = GetEngine().Tweens();
    // A second purchase restarts the sweep rather than letting two sweeps fight over it.
    tweens.KillTarget(image);

    Ref<UiImage> fx(image);
    // Starts from transparent each time, so a restarted highlight does not carry on from a
    // half-finished fade.
    image->color.a = 0;
    tweens.To([fx] { return fx ? fx->color.a : 0.0f; },
              [fx](float a) {
                  if (fx) fx->color.a = a;
              },
              1.0f, kFxFade)
        .SetTarget(image->Life(), image);

    RectTransform* rect = image->Owner().GetComponent<RectTransform>();
    if (!rect) return;
    Ref<RectTransform> place(rect);
    rect->anchoredPosition.y = kFxStartY;
    // The life is the rect's but the target is the image, so the KillTarget call above ends this
    // tween along with the fade. OutQuint does most of the travel early: after 0.5 s it has
    // covered 31/32 of the 580 units, which puts y near -272.
    tweens.To([place] { return place ? place->anchoredPosition.y : 0.0f; },
              [place](float y) {
                  if (place) place->anchoredPosition.y = y;
              },
              kFxEndY, kFxSweep)
        .SetEase(Ease::OutQuint)
        .SetTarget(rect->Life(), image);
}
