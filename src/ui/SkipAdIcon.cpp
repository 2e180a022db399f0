/*
 * Shows the token mark when at least one skip-ad token is held and the ad mark otherwise; the
 * count is read once per UpdateView call, so it must be called again after the tokens change.
 */
#include "ui/SkipAdIcon.h"

#include "core/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UiLabel.h"

#include <string>

void SkipAdIcon::UpdateView() {
    const int tokens = GameManager::GameData().SkipAds;
    const bool useTokens = tokens > 0;
    if (GameObject* ad = adIcon.Get()) ad->SetActive(!useTokens);
    if (GameObject* skip = skipAdsIcon.Get()) skip->SetActive(useTokens);
    if (useTokens) {
        if (UiLabel* label = skipAdsAmountLabel.Get()) label->text = std::to_string(tokens);
    }
}
