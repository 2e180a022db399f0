/*
 * Turns the state of one upgrade, passed in whole on each call, into what its button shows. The
 * skip-ad mark and the level are refreshed in every case; after that a maxed upgrade leaves early,
 * and any other is drawn by whether it can be bought. References are tested before use, so a
 * button lacking some part still shows the rest.
 */
#include "ui/UpgradeButton.h"

#include "core/IdleUtils.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "ui/SkipAdIcon.h"

void UpgradeButton::SetView(const BigAmount& cost, int level, bool canPurchase, bool isMax, bool canWatchAd) {
    if (SkipAdIcon* mark = skipAdIcon.Get()) mark->UpdateView();
    if (UiLabel* label = levelLabel.Get()) label->text = std::to_string(level);
    UiButton* face = button.Get();
    UiImage* picture = icon.Get();
    GameObject* adButton = rvButton.Get();

    // Being maxed outranks canPurchase and canWatchAd, and the return keeps the code below from
    // writing a price over the caption.
    if (isMax) {
        if (UiLabel* label = costLabel.Get()) label->text = "最大";
        if (face) face->interactable = false;
        if (picture) picture->picture = iconDefaultSprite;
        if (UiImage* under = shadow.Get()) under->SetEnabled(false);
        // Stays hidden: nothing shows the price icon of a maxed upgrade again.
        if (UiImage* coin = moneyIcon.Get()) coin->Owner().SetActive(false);
        if (adButton) adButton->SetActive(false);
        return;
    }
    // The ad is offered only for an upgrade the player cannot afford.
    if (adButton) adButton->SetActive(canWatchAd && !canPurchase);
    if (UiLabel* label = costLabel.Get()) label->text = costText.Of(cost);
    if (face) face->interactable = canPurchase;
    if (picture) picture->picture = canPurchase ? iconDefaultSprite : iconDisabledSprite;
    if (UiImage* under = shadow.Get()) under->SetEnabled(canPurchase);
}
