/*
 * Progress lives in the shared save record, which these methods read and change in place; the
 * object itself keeps derived multipliers, boost flags and timestamps. Creation registers the
 * controller, builds the level, then derives the multipliers, and UpdateAttributes has to run
 * again whenever a permanent level changes. The three upgrade buttons share one purchase routine
 * that takes money or shows an ad, then runs a callback that raises the level and notifies
 * subscribers.
 */
#include "core/GameController.h"

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/IdleUtils.h"
#include "core/LevelController.h"
#include "core/RemoteConfig.h"
#include "enemies/EnemyManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "services/AdService.h"
#include "services/Analytics.h"
#include "services/AudioManager.h"
#include "ui/GameCanvas.h"
#include "ui/MoneyTextController.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kAutosaveGap = 8;
// Added per press and capped by maxSpeedBonus: from 1 a tap gives 2.25, which click power 0 holds
// at 2.
constexpr float kTapBoost = 1.25f;
}  // namespace

void GameController::OnCreate() {
    GameManager::Instance().SetGameController(Ref<GameController>(this));
    SetUpLevel();
    UpdateAttributes();
}

// A missing asset, a load error or a template without a LevelController ends the setup early, so
// the other methods here test Level before using it.
void GameController::SetUpLevel() {
    const ::GameData& data = GameManager::GameData();
    Engine& engine = GetEngine();
    const std::string path = LevelData::PathForStage(data.Stage);
    if (!engine.Content().Exists(path)) return;
    try {
        auto asset = engine.Content().LoadOrThrow<::LevelData>(path);
        GameObject* level = engine.Instantiate(asset->levelTemplate);
        Level = level ? level->GetComponent<LevelController>() : nullptr;
        if (Level) Log::Notice("stage {}: {}", data.Stage, path);
    } catch (const DataError& error) {
        Log::Error("{}", error.what());
        return;
    }
    if (!Level) return;
    if (backgroundMaterial && Level->LevelData) backgroundMaterial->texture = Level->LevelData->background;
    // Passing false shows the traps already bought without effects or sound.
    // LevelController::OnCreate makes the same call; active traps are skipped, so repeating it is
    // harmless.
    Level->SetTrapLevel(data.TrapLevel, false);
}

::EnemyManager* GameController::Spawner() {
    // A lookup that finds nothing is repeated on the next call, so a spawner that registers later
    // is still picked up.
    if (!enemyManager) enemyManager = GameManager::Instance().EnemyManager();
    return enemyManager.Get();
}

const BigAmount& GameController::Money() const { return GameManager::GameData().Money; }
const BigAmount& GameController::Gold() const { return GameManager::GameData().Gold; }
const BigAmount& GameController::TotalMoney() const { return GameManager::GameData().TotalMoney; }

const ::LevelData* GameController::LevelData() const {
    const LevelController* level = Level.Get();
    return level ? level->LevelData.get() : nullptr;
}

void GameController::UpdateAttributes() {
    const ::GameData& data = GameManager::GameData();
    // The permanent levels only ever grow from 0; a negative one from a hand-edited save counts as 0.
    const auto level = [](int32_t stored) { return static_cast<float>(std::max(stored, 0)); };
    // Level 0 gives 1, level 1 gives 2 and level 2 gives 4; the floor keeps income from being
    // multiplied by 0.
    incomeMultiplier = std::max(2.0f * level(data.IncomeLevel), 1.0f);
    // Level 0 gives a cap of 2 and level 5 a cap of 3. It cannot drop below 2, which keeps the
    // clamp range in Update valid.
    maxSpeedBonus = (level(data.ClickPowerLevel) * 0.1f + 1.0f) * 2.0f;
    trapDamage = SaturatingAdd(std::max(data.DamageLevel, 0), 1);
    if (::EnemyManager* spawner = Spawner()) spawner->SetLuck(level(data.LuckLevel) * 0.1f + 1.0f);
}

void GameController::Update() {
    ::EnemyManager* spawner = Spawner();
    // Held to 1 so that a very long frame lands exactly on the resting bonus of 1 instead of
    // overshooting it. A bonus of 3 after a 0.5 s frame becomes 2.
    const float t = std::clamp(Clock().DeltaTime(), 0.0f, 1.0f);
    speedBonus += (1 - speedBonus) * t;
    if (spawner) spawner->UpdateSpeed(speedBonus);

    const Input& input = GetEngine().GetInput();
    // Everything below, the autosave included, runs only in frames with a touch outside the UI.
    if (input.TouchCount() == 0 || input.IsPointerOverUI()) return;
    if (input.PointerWentDown()) {
        speedBonus = std::clamp(speedBonus + kTapBoost, 1.0f, maxSpeedBonus);
        AudioManager::Instance().Vibrate(VibrationType::Selection);
    }
    const double now = Clock().Now();
    if (now - lastSaveTime > kAutosaveGap) {
        DataManager::Save();
        lastSaveTime = now;
    }
}

// With a multiplier of 4 and the double boost, 10 pays 80. Purchases lower Money alone, so
// TotalMoney keeps counting what the stage has earned.
void GameController::OnMoneyEarn(const BigAmount& money, Vec3 position) {
    BigAmount amount = money * BigAmount(incomeMultiplier);
    if (doubleBlobsActive) amount = amount * BigAmount(2);
    ::GameData& data = GameManager::GameData();
    data.Money += amount;
    data.TotalMoney += amount;
    if (MoneyTextController* texts = moneyTextController.Get()) texts->ShowText(amount, position, false);
}

void GameController::OnGoldEarn(const BigAmount& gold, Vec3 position) {
    if (MoneyTextController* texts = moneyTextController.Get()) texts->ShowText(gold, position, true);
    // The text shows the amount as given, while the coin count drops any fraction: 3.9 becomes 3.
    const double value = gold.ToDouble();
    // Out-of-range amounts give the most negative int, as the platform's conversion does.
    const int coins = std::isfinite(value) && value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()
                          ? static_cast<int>(value)
                          : std::numeric_limits<int>::min();
    if (GameCanvas* canvas = gameCanvas.Get()) {
        // The record is credited inside this callback, 1 gold per call, so the balance follows the
        // canvas effect.
        canvas->ShowGoldFx(coins, [] { GameManager::GameData().Gold += BigAmount(1); });
    }
}

// Trap level 1 with offset 0 costs 4^4 = 256, rounded to 300; an offset of 1 makes it 4^5 = 1024,
// rounded to 1000.
BigAmount GameController::TrapPrice() const {
    const ::LevelData* level = LevelData();
    return IdleUtils::GetTrapCost(SaturatingAdd(GameManager::GameData().TrapLevel, level ? level->TrapOffset : 0));
}

// Speed level 1 with offset 0 costs 2.5^5, about 98, rounded to 100.
BigAmount GameController::SpeedPrice() const {
    const ::LevelData* level = LevelData();
    return IdleUtils::GetSpeedCost(SaturatingAdd(GameManager::GameData().SpeedLevel, level ? level->SpeedOffset : 0));
}

// No level offset applies here. Level 0 costs 3 and level 1 costs 6.
BigAmount GameController::EnemyPrice() const { return IdleUtils::GetEnemyCost(GameManager::GameData().EnemyLevel); }

void GameController::BuyOrWatch(bool fromRv, const BigAmount& price, const char* adEvent, Apply applyWithMoney,
                                Apply applyFromAd) {
    AudioManager::Instance().PlayButton();
    if (fromRv) {
        // Noted at the press, before the ad's outcome is known, so an unrewarded ad counts too.
        lastButtonRvTime = static_cast<float>(Clock().Now());
        Ref<GameController> self(this);
        AdService::Instance().ShowRewardedAd([self, adEvent, applyFromAd](bool rewarded) {
            // The ad can outlast this controller, and applyFromAd captures a plain this, so self
            // must be tested before it runs.
            if (!rewarded || !self) return;
            Analytics::LogAdEvent(adEvent);
            applyFromAd();
            // Saved at once, whereas a purchase with money waits for a later save.
            DataManager::Save();
        });
        return;
    }
    ::GameData& data = GameManager::GameData();
    // Exactly the price is enough; with less, nothing changes.
    if (data.Money < price) return;
    // Deducted before the upgrade is applied, so subscribers that read Money see the new balance.
    data.Money -= price;
    applyWithMoney();
}

void GameController::UpgradeTrap(bool fromRv) {
    BuyOrWatch(fromRv, TrapPrice(), "Rw_watched_trap", [this] { ApplyTrapUpgrade(); },
               [this] {
                   // Counts only trap upgrades gained through ads; NextStage and Reset set it back
                   // to 0.
                   GameManager::GameData().TrapRVCount = SaturatingAdd(GameManager::GameData().TrapRVCount, 1);
                   ApplyTrapUpgrade();
               });
}

void GameController::UpgradeSpeed(bool fromRv) {
    BuyOrWatch(fromRv, SpeedPrice(), "Rw_watched_speed", [this] { ApplySpeedUpgrade(); }, [this] { ApplySpeedUpgrade(); });
}

void GameController::UpgradeEnemies(bool fromRv) {
    // Money buys one enemy level, a watched ad gives two.
    BuyOrWatch(fromRv, EnemyPrice(), "Rw_watched_enemies", [this] { ApplyEnemyUpgrade(1); }, [this] { ApplyEnemyUpgrade(2); });
}

void GameController::Raise(const std::vector<std::function<void(int)>>& notification, int value) {
    // The newcomer is first called by the next notification.
    const auto handlers = notification;  // a handler may subscribe another
    for (const auto& handler : handlers) {
        if (handler) handler(value);
    }
}

void GameController::ApplyTrapUpgrade() {
    ::GameData& data = GameManager::GameData();
    data.TrapLevel = SaturatingAdd(data.TrapLevel, 1);
    // Subscribers hear of the new level before its trap is switched on, so they must not expect it
    // to be active yet.
    Raise(OnTrapUpgrade, data.TrapLevel);
    if (LevelController* level = Level.Get()) level->SetTrapLevel(data.TrapLevel, true);
}

void GameController::ApplySpeedUpgrade() {
    ::GameData& data = GameManager::GameData();
    data.SpeedLevel = SaturatingAdd(data.SpeedLevel, 1);
    if (LevelController* level = Level.Get()) level->SetSpeedLevel(data.SpeedLevel, true);
    // Here the level is updated first, the reverse of the trap upgrade, so subscribers run after
    // the traps have their new speed.
    Raise(OnSpeedUpgrade, data.SpeedLevel);
}

void GameController::ApplyEnemyUpgrade(int amount) {
    ::GameData& data = GameManager::GameData();
    data.EnemyLevel = SaturatingAdd(data.EnemyLevel, amount);
    // Raised once with the final level, even when an ad adds two.
    Raise(OnEnemyUpgrade, data.EnemyLevel);
}

void GameController::ActivateDoubleBlobs(int seconds) {
    doubleBlobsActive = true;
    Log::Info("Seconds: {}", seconds);
    if (GameCanvas* canvas = gameCanvas.Get()) {
        // The timer may end after this controller is gone, so its callback holds a Ref and tests
        // it.
        Ref<GameController> self(this);
        canvas->ShowRvTimer(RvType::DoubleBlobs,
                            [self] {
                                if (!self) return;
                                self->doubleBlobsActive = false;
                                if (GameCanvas* hud = self->gameCanvas.Get()) hud->HideRvTimer(RvType::DoubleBlobs);
                            },
                            seconds);
    }
}

void GameController::ActivateGateX2(int seconds) {
    gateX2Active = true;
    if (LevelController* level = Level.Get()) level->ToggleGateX2(true);
    if (GameCanvas* canvas = gameCanvas.Get()) {
        Ref<GameController> self(this);
        canvas->ShowRvTimer(RvType::GateX2,
                            [self] {
                                if (!self) return;
                                // Level and canvas are looked up afresh, since either may have
                                // gone while the timer ran.
                                if (LevelController* level = self->Level.Get()) level->ToggleGateX2(false);
                                if (GameCanvas* hud = self->gameCanvas.Get()) hud->HideRvTimer(RvType::GateX2);
                                self->gateX2Active = false;
                            },
                            seconds);
    }
}

bool GameController::IsOnGrace() const {
    const ::GameData& data = GameManager::GameData();
    // Judged by total earnings, so spending does not prolong the grace. With a score of 250 it
    // ends on reaching 250, and later stages have none.
    return data.Stage == 1 && data.TotalMoney < BigAmount(RemoteConfig::GraceScore);
}
