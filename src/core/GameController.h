#pragma once
#include "core/BigAmount.h"
#include "core/LevelData.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/render/Material.h"

#include <functional>
#include <memory>
#include <vector>

class EnemyManager;
class GameCanvas;
class LevelController;
class MoneyTextController;

// Runs one stage of play: builds the stage's level, turns the gold upgrades into multipliers, eases
// the tap speed bonus, pays out kills, sells the three running upgrades and runs the timed boosts.
class GameController : public Behaviour {
public:
    Ref<LevelController> Level;
    int trapDamage = 1;
    Ref<MoneyTextController> moneyTextController;   // authored
    Ref<::EnemyManager> enemyManager;               // authored, or taken from the GameManager
    std::shared_ptr<Material> backgroundMaterial;   // authored: the backdrop's material
    Ref<GameCanvas> gameCanvas;                     // authored

    // Multicast notifications with the new level.
    std::vector<std::function<void(int)>> OnTrapUpgrade;
    std::vector<std::function<void(int)>> OnSpeedUpgrade;
    std::vector<std::function<void(int)>> OnEnemyUpgrade;

    float speedBonus = 1;  // authored start value

    bool DoubleBlobsActive() const { return doubleBlobsActive; }
    bool GateX2Active() const { return gateX2Active; }
    float LastButtonRvTime() const { return lastButtonRvTime; }

    const BigAmount& Money() const;
    const BigAmount& Gold() const;
    const BigAmount& TotalMoney() const;
    const ::LevelData* LevelData() const;

    float IncomeMultiplier() const { return incomeMultiplier; }
    float MaxSpeedBonus() const { return maxSpeedBonus; }

    void OnMoneyEarn(const BigAmount& money, Vec3 position);
    void OnGoldEarn(const BigAmount& gold, Vec3 position);
    void UpgradeTrap(bool fromRv);
    void UpgradeSpeed(bool fromRv);
    void UpgradeEnemies(bool fromRv);
    void UpdateAttributes();
    void ActivateDoubleBlobs(int seconds);
    void ActivateGateX2(int seconds);
    bool IsOnGrace() const;

    // Prices of the next running upgrades, as the buttons show them.
    BigAmount TrapPrice() const;
    BigAmount SpeedPrice() const;
    BigAmount EnemyPrice() const;

protected:
    void OnCreate() override;
    void Update() override;

private:
    using Apply = std::function<void()>;
    void BuyOrWatch(bool fromRv, const BigAmount& price, const char* adEvent, Apply applyWithMoney, Apply applyFromAd);
    void ApplyTrapUpgrade();
    void ApplySpeedUpgrade();
    void ApplyEnemyUpgrade(int amount);
    void SetUpLevel();
    ::EnemyManager* Spawner();
    static void Raise(const std::vector<std::function<void(int)>>& notification, int value);

    float incomeMultiplier = 1;
    float maxSpeedBonus = 2;
    double lastSaveTime = 0;
    bool doubleBlobsActive = false;
    bool gateX2Active = false;
    float lastButtonRvTime = 0;
};
