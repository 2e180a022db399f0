#pragma once
#include "enemies/EnemyPreset.h"
#include "enemies/HatRack.h"
#include "enemies/SplatPool.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/ObjectPool.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Enemy;
class GameObject;

// The enemy spawner of the game scene: how many enemies enter per second, which are tougher kinds
// and which are golden, all from one pool. The stream grows with the running enemy upgrade.
class EnemyManager : public Behaviour {
public:
    static constexpr int kToughTiers = 12;
    static constexpr int kPoolCapacity = 100;
    static constexpr int kPoolMaxKept = 500;
    static constexpr std::array<int, kToughTiers> toughEnemyBracket{5, 20, 40, 50, 60, 70, 100, 120, 150, 300, 500, 1000};
    static constexpr std::array<float, kToughTiers> toughEnemyRate{0.4f, 0.4f, 0.1f, 0.01f, 0.05f, 0.05f,
                                                                   0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f};

    std::string enemyTemplate = "Enemies/Enemy";  // authored
    std::optional<ObjectPool<Enemy*>> enemyPool;
    std::vector<Enemy*> activeEnemies;

    // Multicast, for whoever watches the lane (balance reports, the scripted player): a kill with
    // the trap part or projectile that dealt the last hit, and a blob that reached the finish unpaid.
    std::vector<std::function<void(const Enemy&, const GameObject& hitBy)>> OnEnemyKilled;
    std::vector<std::function<void(const Enemy&)>> OnEnemyFinished;

    void UpdateSpeed(float value);
    void SetSpawnPoint(Vec3 position) { spawnPoint = position; }
    Enemy* DupeEnemy(std::shared_ptr<const EnemyPreset> preset, Vec3 position, float pathDistanceTime);

    // The pool of the lane's splats made from `templatePath`; one kind is pooled, another gives nullptr.
    SplatPool* Splats(const std::string& templatePath);
    // Hats the lane's blobs took off, for the next blob that wears the kind.
    HatRack& Hats();

    float Luck() const { return luck; }
    void SetLuck(float value) { luck = value; }

    Vec3 SpawnPoint() const { return spawnPoint; }
    float EnemyPerSecond() const { return enemyPerSecond; }
    float EnemyCount() const { return enemyCount; }
    const std::vector<float>& ToughEnemyCounts() const { return toughEnemyCounts; }
    const std::vector<std::shared_ptr<const EnemyPreset>>& Presets() const { return presets; }
    bool CanSpawnGolden() const { return canSpawnGolden; }

    // The spawn rate of an enemy level, per second.
    static float SpawnRateForLevel(int level);

protected:
    void OnCreate() override;
    void Start() override;
    void Update() override;

private:
    void OnEnemyUpgrade(int level);
    Enemy* OnEnemyCreate();
    void OnEnemyGet(Enemy* enemy);
    void OnEnemyRelease(Enemy* enemy);
    void OnEnemyDestroy(Enemy* enemy);
    void IncreaseEnemyCount();
    void SpawnEnemies();
    void SpawnEnemy(int level);
    void PopIn(Enemy& enemy, float scale);
    void Place(Enemy& enemy, Vec3 position);

    Vec3 spawnPoint;
    float enemyCount = 0;
    float enemyPerSecond = 0;
    float enemySpawnSpeedMultiplier = 1;
    std::vector<float> toughEnemyCounts;
    // The numbered presets: 0 the ordinary blob, n the enemy of tough tier n - 1. The golden one is
    // kept out of them, so no tier can reach it whatever the number of presets.
    std::vector<std::shared_ptr<const EnemyPreset>> presets;
    bool canSpawnGolden = false;
    float luck = 1;
    std::optional<SplatPool> splatPool;
    std::optional<HatRack> hatRack;
};
