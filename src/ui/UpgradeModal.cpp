#include "ui/UpgradeModal.h"

#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/IdleUtils.h"
#include "platform/engine/Log.h"
#include "services/Analytics.h"
#include "services/AudioManager.h"
#include "ui/UpgradeItem.h"

#include <fmt/format.h>

#include <cstdint>
#include <limits>

namespace {

// A damaged save can hold any level; the one after the largest is the largest.
int NextLevel(int level) { return level < std::numeric_limits<int>::max() ? level + 1 : level; }

Routine PurchaseFeedback(AudioManager& audio) {
    audio.PlayAudio("Upgrade", 1);
    audio.Vibrate(VibrationType::Light);
    co_await WaitSeconds(0.1);
    audio.Vibrate(VibrationType::Light);
    co_await WaitSeconds(0.1);
    audio.Vibrate(VibrationType::Medium);
}

}  // namespace

BigAmount UpgradeModal::GetUpgradeCost(int index) {
    const int next = NextLevel(GameManager::GameData().GetUpgradeLevel(index));
    // Damage and tap power share a curve.
    switch (static_cast<Upgrades>(index)) {
        case Upgrades::Income: return IdleUtils::GetUpgradeCost(next, 4);
        case Upgrades::Damage: return IdleUtils::GetUpgradeCost(next, 12);
        case Upgrades::ClickPower: return IdleUtils::GetUpgradeCost(next, 12);
        case Upgrades::Luck: return IdleUtils::GetUpgradeCost(next, 16);
    }
    return IdleUtils::GetUpgradeCost(1, 3);
}

std::string UpgradeModal::GetBonusText(int index, int level) {
    Log::Info("{}", index);
    // Widened first, so the text of a damaged save's level cannot overflow.
    const int64_t l = level;
    switch (static_cast<Upgrades>(index)) {
        case Upgrades::Income: return fmt::format("{}x", 2 * l);
        case Upgrades::Damage: return fmt::format("{}x", l + 1);
        // A 32-bit float on purpose: the shown value is the one the controller applies.
        case Upgrades::ClickPower: return fmt::format("{:.1f}x", static_cast<float>(level) * 0.1f + 1.0f);
        case Upgrades::Luck: return fmt::format("+{}%", l);
    }
    return {};
}

bool UpgradeModal::IsUpgradeAvailable() const {
    const BigAmount& gold = GameManager::GameData().Gold;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (gold >= GetUpgradeCost(i)) return true;
    }
    return false;
}

void UpgradeModal::UpdateView() {
    const GameData& data = GameManager::GameData();
    Ref<UpgradeModal> self(this);
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        UpgradeItem* item = items[i].Get();
        if (!item) continue;
        const int level = data.GetUpgradeLevel(i);
        const BigAmount cost = GetUpgradeCost(i);
        const std::string bonus = GetBonusText(i, level);
        const std::string nextBonus = GetBonusText(i, NextLevel(level));
        item->SetView(cost, level, bonus, nextBonus, data.Gold >= cost);
        item->OnUpgradeClick = [self, i] {
            if (self) self->OnUpgrade(i);
        };
    }
}

void UpgradeModal::OnUpgrade(int index) {
    GameData& data = GameManager::GameData();
    const int level = data.GetUpgradeLevel(index);
    const BigAmount cost = GetUpgradeCost(index);
    // The same test as the button's, so an amount that compares with nothing buys nothing.
    if (!(data.Gold >= cost)) return;
    data.Gold -= cost;
    data.SetUpgradeLevel(index, NextLevel(level));

    if (index >= 0 && index < static_cast<int>(items.size())) {
        if (UpgradeItem* item = items[index].Get()) item->ShowUpgradeFx();
    }
    // Played by the audio service, so closing the window at once does not cut the buzz short.
    AudioManager& audio = AudioManager::Instance();
    audio.StartRoutine(PurchaseFeedback(audio));
    if (GameController* controller = GameManager::Instance().GameController()) controller->UpdateAttributes();
    UpdateView();
    Analytics::LogUpgradePurchase(index, NextLevel(level));
}

void UpgradeModal::OnEnable() {
    AudioManager::Instance().PlayButtonLight();
    UpdateView();
}

void UpgradeModal::Start() { UpdateView(); }
