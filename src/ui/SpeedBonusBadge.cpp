/*
 * Polls the controller's speed bonus each frame and switches the pill to match; without a
 * controller the bonus counts as 1, so the pill is hidden.
 */
#include "ui/SpeedBonusBadge.h"

#include "core/GameController.h"
#include "core/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UiLabel.h"

#include <fmt/format.h>

void SpeedBonusBadge::Update() {
    GameObject* pill = badge.Get();
    if (!pill) return;
    const GameController* controller = GameManager::HasInstance() ? GameManager::Instance().GameController() : nullptr;
    const float bonus = controller ? controller->speedBonus : 1;
    const bool shown = bonus > kShownAbove;
    if (pill->ActiveSelf() != shown) pill->SetActive(shown);
    // The threshold fits the single decimal: 1.04 would print as ×1.0 but stays hidden, while 1.06
    // reads ×1.1.
    if (shown && label) label->text = fmt::format("×{:.1f}", bonus);
}
