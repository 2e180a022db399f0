#include "app/AutoPlayer.h"

#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/IdleUtils.h"
#include "core/LevelController.h"
#include "platform/engine/Engine.h"

#include <fmt/format.h>

#include <cstdio>

namespace {
// The middle of a portrait screen: the play area, away from any HUD button.
constexpr Vec2 kPlayArea{270, 480};
}  // namespace

void AutoPlayer::Start() {
    stageStart = Clock().Now();
    nextTap = stageStart + tapInterval;
    nextDecision = stageStart;
}

void AutoPlayer::Say(const std::string& line) {
    if (print) {
        print(line);
    } else {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
}

void AutoPlayer::Update() {
    Input& input = GetEngine().GetInput();
    const double now = Clock().Now();
    // A tap is held for one frame: the controller only counts a press it sees while held.
    if (pointerHeld) {
        input.QueuePointerUp(kPlayArea);
        pointerHeld = false;
    } else if (now >= nextTap) {
        Tap();
        nextTap = now + tapInterval * GetEngine().GetRandom().Range(0.5f, 1.5f);
    }

    GameController* controller = GameManager::Instance().GameController();
    if (!controller || !controller->LevelData()) return;
    const ::GameData& data = GameManager::GameData();
    if (!targetReached && !(data.TotalMoney < controller->LevelData()->targetMoney)) {
        targetReached = true;
        Say(fmt::format("stage {} target {} reached after {:.1f} s of game time", data.Stage,
                        IdleUtils::FormatNumber(controller->LevelData()->targetMoney), now - stageStart));
    }
    if (now >= nextDecision) {
        nextDecision = now + decisionInterval;
        BuyNext(*controller);
    }
}

void AutoPlayer::Tap() {
    GetEngine().GetInput().QueuePointerDown(kPlayArea);
    pointerHeld = true;
}

void AutoPlayer::BuyNext(GameController& controller) {
    const ::GameData& data = GameManager::GameData();
    const LevelController* level = controller.Level.Get();
    if (!level) return;
    struct Offer {
        const char* name;
        BigAmount price;
        bool available;
        void (GameController::*buy)(bool);
        int GameData::*field;
    };
    // Listed in the order a tie goes: enemies first, they pay for everything else.
    const Offer offers[] = {
        {"enemies", controller.EnemyPrice(), true, &GameController::UpgradeEnemies, &GameData::EnemyLevel},
        {"trap", controller.TrapPrice(), data.TrapLevel < level->MaxTrap(), &GameController::UpgradeTrap, &GameData::TrapLevel},
        {"speed", controller.SpeedPrice(), data.SpeedLevel < level->MaxSpeedLevel(), &GameController::UpgradeSpeed,
         &GameData::SpeedLevel},
    };
    const Offer* best = nullptr;
    for (const Offer& offer : offers) {
        if (!offer.available || data.Money < offer.price) continue;
        if (!best || offer.price < best->price) best = &offer;
    }
    if (!best) return;
    const BigAmount price = best->price;
    (controller.*best->buy)(false);
    ++purchases;
    Say(fmt::format("bought {} upgrade, now level {}, for {} at {:.1f} s", best->name, data.*best->field,
                    IdleUtils::FormatNumber(price), Clock().Now() - stageStart));
}
