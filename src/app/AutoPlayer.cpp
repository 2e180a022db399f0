#include "app/AutoPlayer.h"

#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/IdleUtils.h"
#include "core/LevelController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiSystem.h"
#include "ui/UpgradeModal.h"

#include <fmt/format.h>

#include <cstdio>
#include <iterator>

namespace {
// The middle of a portrait screen: the play area, away from every HUD button.
constexpr Vec2 kPlayArea{270, 480};
}  // namespace

void AutoPlayer::Start() {
    stageStart = Clock().Now();
    stage = GameManager::GameData().Stage;
    nextTap = stageStart + tapInterval;
    nextDecision = stageStart;
    Say(fmt::format("stage {} started at {:.1f} s of game time", GameManager::GameData().Stage, stageStart));
}

void AutoPlayer::OnDestroy() {
    // The stage-complete window's button reloads the scene, and this player with it.
    if (GameManager::HasInstance() && GameManager::GameData().Stage != stage) {
        Say(fmt::format("stage {} completed after {:.1f} s of game time", stage, Clock().Now() - stageStart));
    }
}

void AutoPlayer::Say(const std::string& line) {
    if (print) {
        print(line);
    } else {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
}

void AutoPlayer::Press(Vec2 pointer) {
    Input& input = GetEngine().GetInput();
    input.QueuePointerDown(pointer);
    input.QueuePointerUp(pointer);
}

bool AutoPlayer::TapButton(std::string_view name) { return TapButton(GetEngine().FindObject(name)); }

bool AutoPlayer::TapButton(const GameObject* object) {
    UiSystem* ui = UiSystem::Find(GetEngine());
    if (!ui || !object || !object->ActiveInHierarchy()) return false;
    UiButton* button = object->GetComponent<UiButton>();
    const RectTransform* rect = object->GetComponent<RectTransform>();
    // A finger waits for a window to finish growing in.
    if (!button || !rect || !button->CanPress() || rect->WorldScale() < 0.99f) return false;
    const UiCanvas& screen = ui->Screen();
    const Vec2 pointer = rect->WorldRect({screen.width, screen.height}).Centre() * (1 / UiSystem::kCanvasPerPointerUnit);
    // Only what a finger there would really hit: not a button still growing in, or under a window.
    if (ui->RaycastPointer(pointer).button != button) return false;
    Press(pointer);
    return true;
}

void AutoPlayer::Update() {
    GameController* controller = GameManager::Instance().GameController();
    if (!controller || !controller->LevelData()) return;
    const double now = Clock().Now();
    const ::GameData& data = GameManager::GameData();
    if (!targetReached && !(data.TotalMoney < controller->LevelData()->targetMoney)) {
        targetReached = true;
        Say(fmt::format("stage {} target {} reached after {:.1f} s of game time", data.Stage,
                        IdleUtils::FormatNumber(controller->LevelData()->targetMoney), now - stageStart));
    }
    if (now >= nextDecision) {
        nextDecision = now + decisionInterval;
        if (Decide(*controller)) return;
    }
    if (now >= nextTap) {
        Press(kPlayArea);
        nextTap = now + tapInterval * GetEngine().GetRandom().Range(0.5f, 1.5f);
    }
}

bool AutoPlayer::Decide(GameController& controller) {
    // Windows first: they cover everything else.
    if (TapButton("ClaimButton")) return true;
    if (targetReached && TapButton("NextStageButton")) return true;
    if (UseUpgradeMenu()) return true;
    return BuyRunningUpgrade(controller);
}

bool AutoPlayer::UseUpgradeMenu() {
    Engine& engine = GetEngine();
    const GameObject* badge = engine.FindObject("LeftColumn/UpgradesButton/Badge");
    const GameObject* menu = engine.FindObject("UpgradeModal");
    if (!menu || !menu->ActiveInHierarchy()) return badge && badge->ActiveInHierarchy() && TapButton("LeftColumn/UpgradesButton");
    // The cheapest affordable row (by `Upgrades` index), then close.
    const struct {
        const char* name;
        const char* path;
    } rows[] = {{"income", "Panel/Row_Income/BuyButton"},
                {"damage", "Panel/Row_Damage/BuyButton"},
                {"tap power", "Panel/Row_ClickPower/BuyButton"},
                {"luck", "Panel/Row_Luck/BuyButton"}};
    int cheapest = -1;
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        const GameObject* buy = menu->Find(rows[i].path);
        const UiButton* face = buy && buy->ActiveInHierarchy() ? buy->GetComponent<UiButton>() : nullptr;
        if (!face || !face->CanPress()) continue;
        if (cheapest < 0 || UpgradeModal::GetUpgradeCost(i) < UpgradeModal::GetUpgradeCost(cheapest)) cheapest = i;
    }
    if (cheapest >= 0 && TapButton(menu->Find(rows[cheapest].path))) {
        ++goldPurchases;
        Say(fmt::format("bought gold upgrade {} for {} gold at {:.1f} s", rows[cheapest].name,
                        IdleUtils::FormatNumber(UpgradeModal::GetUpgradeCost(cheapest)), Clock().Now() - stageStart));
        return true;
    }
    return TapButton(menu->Find("Panel/CloseButton"));
}

bool AutoPlayer::BuyRunningUpgrade(GameController& controller) {
    const ::GameData& data = GameManager::GameData();
    struct Offer {
        const char* name;
        const char* button;
        BigAmount price;
        int GameData::*field;
    };
    // Listed in the order a tie goes: enemies first, they pay for everything else.
    const Offer offers[] = {
        {"enemies", "EnemiesButton/Buy", controller.EnemyPrice(), &GameData::EnemyLevel},
        {"trap", "TrapButton/Buy", controller.TrapPrice(), &GameData::TrapLevel},
        {"speed", "SpeedButton/Buy", controller.SpeedPrice(), &GameData::SpeedLevel},
    };
    const Offer* best = nullptr;
    for (const Offer& offer : offers) {
        const GameObject* button = GetEngine().FindObject(offer.button);
        const UiButton* face = button ? button->GetComponent<UiButton>() : nullptr;
        if (!face || !face->CanPress()) continue;
        if (!best || offer.price < best->price) best = &offer;
    }
    if (!best || !TapButton(best->button)) return false;
    ++purchases;
    Say(fmt::format("bought {} upgrade, now level {}, for {} at {:.1f} s", best->name, data.*best->field + 1,
                    IdleUtils::FormatNumber(best->price), Clock().Now() - stageStart));
    return true;
}
