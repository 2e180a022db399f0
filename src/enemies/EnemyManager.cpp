/*
 * Turns time into enemies: Update adds credit to enemyCount and to the tough tier counters, then
 * spends at most one credit a frame on a spawn. OnEnemyUpgrade sets the rate and opens tiers;
 * counter j pays for preset j + 1. SpawnEnemy and DupeEnemy take a blob from the pool built in
 * Start, place it, give it a preset and let it grow in. The pool hooks keep activeEnemies in step
 * with what is out.
 */
#include "enemies/EnemyManager.h"

#include "core/GameController.h"
#include "core/GameManager.h"
#include "enemies/Enemy.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/TransformTweens.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace {
// 1.1 as a 32-bit float, widened: the curve was tuned with it.
const double kSpawnLogBase = static_cast<double>(1.1f);
}  // namespace

// Linear up to level 20, then logarithmic. The parts meet because log(20 - 19) is 0: level 20
// gives 0.25 * 20 + 0.25 = 5.25, and level 21 about 7.07.
float EnemyManager::SpawnRateForLevel(int level) {
    if (level <= 20) return 0.25f * static_cast<float>(level) + 0.25f;
    return static_cast<float>(5.25 + 0.25 * std::log(static_cast<double>(level) - 19.0) / std::log(kSpawnLogBase));
}

void EnemyManager::OnCreate() { GameManager::Instance().SetEnemyManager(Ref<EnemyManager>(this)); }

void EnemyManager::Start() {
    enemyPool.emplace([this] { return OnEnemyCreate(); }, [this](Enemy* const& e) { OnEnemyGet(e); },
                      [this](Enemy* const& e) { OnEnemyRelease(e); }, [this](Enemy* const& e) { OnEnemyDestroy(e); },
                      kPoolCapacity, kPoolMaxKept);
    if (GameController* controller = GameManager::Instance().GameController()) {
        controller->OnEnemyUpgrade.push_back([this, self = Ref<EnemyManager>(this)](int level) {
            if (self) OnEnemyUpgrade(level);
        });
    }
    // Damaged presets are refused as a whole: no enemies rather than tiers shifted down an index.
    try {
        presets = EnemyPresetSet::Load(GetEngine()).numbered;
    } catch (const DataError& error) {
        Log::Error("{}", error.what());
        presets.clear();
    }
    activeEnemies.clear();
    activeEnemies.reserve(kPoolMaxKept);
    const ::GameData& data = GameManager::GameData();
    // Brings rate and tiers up to the level already held, without waiting for the next upgrade. At
    // level 0 the rate stays 0, so nothing spawns until one comes.
    if (data.EnemyLevel > 0) OnEnemyUpgrade(data.EnemyLevel);
    canSpawnGolden = data.Stage > 1;
}

SplatPool* EnemyManager::Splats(const std::string& templatePath) {
    if (!splatPool) splatPool.emplace(GetEngine(), templatePath);
    return splatPool->TemplatePath() == templatePath ? &*splatPool : nullptr;
}

HatRack& EnemyManager::Hats() {
    if (!hatRack) hatRack.emplace(Owner());
    return *hatRack;
}

void EnemyManager::OnEnemyUpgrade(int level) {
    // Exactly 1 is not yet enough for SpawnEnemies, so the first blob comes with the next gain in
    // credit.
    if (level == 1) enemyCount = 1;
    enemyPerSecond = SpawnRateForLevel(level);
    const std::size_t before = toughEnemyCounts.size();
    for (int i = 0; i < kToughTiers; ++i) {
        if (i == 0) Log::Info("Bracket: {}, Enemy count: {}", toughEnemyBracket[0], before);
        // The size test opens a tier once and in order, so a repeated level adds nothing and open
        // counters keep their credit. A first call with level 45 opens three: brackets 5, 20 and
        // 40.
        if (toughEnemyBracket[static_cast<std::size_t>(i)] <= level && toughEnemyCounts.size() == static_cast<std::size_t>(i)) {
            toughEnemyCounts.push_back(0);
        }
    }
}

void EnemyManager::UpdateSpeed(float value) {
    enemySpawnSpeedMultiplier = value;
    for (Enemy* enemy : activeEnemies) enemy->speedMultiplier = value;
}

void EnemyManager::Update() {
    IncreaseEnemyCount();
    SpawnEnemies();
}

void EnemyManager::IncreaseEnemyCount() {
    const float dt = Clock().DeltaTime();
    enemyCount += dt * enemyPerSecond * enemySpawnSpeedMultiplier;
    const float enemyLevel = static_cast<float>(GameManager::GameData().EnemyLevel);
    for (std::size_t i = 0; i < toughEnemyCounts.size(); ++i) {
        const float rate = toughEnemyRate[i];
        // The rate grows by its own size for each level past the bracket: tier 0 gains 0.4 a
        // second at level 5 and 0.4 + 0.4 * 5 = 2.4 at level 10.
        toughEnemyCounts[i] += (rate + rate * (enemyLevel - static_cast<float>(toughEnemyBracket[i]))) * dt;
    }
}

void EnemyManager::SpawnEnemies() {
    if (!(enemyCount > 1)) return;
    enemyCount -= 1;
    // Toughest tier first. The tier that spawns drops to 0 and loses any surplus, while other full
    // tiers wait for the next credit.
    for (std::size_t j = toughEnemyCounts.size(); j-- > 0;) {
        if (toughEnemyCounts[j] >= 1) {
            SpawnEnemy(static_cast<int>(j) + 1);
            toughEnemyCounts[j] = 0;
            return;
        }
    }
    SpawnEnemy(0);
}

void EnemyManager::SpawnEnemy(int level) {
    if (!enemyPool || presets.empty()) return;
    Enemy* enemy = enemyPool->Get();
    if (!enemy) return;
    Place(*enemy, spawnPoint);
    // With luck 1 the chance is 0.001, one spawn in a thousand. If the golden preset does not
    // load, the normal choice below is used.
    if (canSpawnGolden && GetEngine().GetRandom().Value() < luck * 0.001f) {
        auto golden = GetEngine().Content().Load<EnemyPreset>(EnemyPresetSet::kGoldenPath);
        if (golden) {
            const float scale = golden->scale;
            enemy->ApplyPreset(std::move(golden));
            PopIn(*enemy, scale);
            return;
        }
    }
    // A tier without a preset of its own falls back to the ordinary blob: with 5 presets, level 7
    // gives index 0.
    const std::size_t index = static_cast<std::size_t>(level) < presets.size() ? static_cast<std::size_t>(level) : 0;
    enemy->ApplyPreset(presets[index]);
    PopIn(*enemy, presets[index]->scale);
}

Enemy* EnemyManager::DupeEnemy(std::shared_ptr<const EnemyPreset> preset, Vec3 position, float pathDistanceTime) {
    if (!enemyPool || !preset) return nullptr;
    Enemy* enemy = enemyPool->Get();
    if (!enemy) return nullptr;
    Place(*enemy, position);
    // OnEnemyGet clears this flag, so it is set after Get.
    enemy->duped = true;
    enemy->pathDistance = pathDistanceTime;
    // Read before the move below empties `preset`.
    const float scale = preset->scale;
    enemy->ApplyPreset(std::move(preset));
    PopIn(*enemy, scale);
    return enemy;
}

void EnemyManager::Place(Enemy& enemy, Vec3 position) {
    enemy.GetTransform().SetPosition(position);
    if (Rigidbody* body = enemy.rb.Get()) body->MovePosition(position);
}

void EnemyManager::PopIn(Enemy& enemy, float scale) {
    Transform& t = enemy.GetTransform();
    t.SetLocalScale(Vec3::Zero());
    DoScale(GetEngine().Tweens(), t, scale, 0.75f).SetEase(Ease::OutBack);
}

// May return nullptr, which is why the other hooks and the callers of Get test for it.
Enemy* EnemyManager::OnEnemyCreate() {
    GameObject* object = GetEngine().Instantiate(enemyTemplate, spawnPoint, Quat::Euler({0, 180, 0}));
    Enemy* enemy = object ? object->GetComponent<Enemy>() : nullptr;
    if (!enemy) Log::Error("enemy template '{}' has no Enemy on its root", enemyTemplate);
    return enemy;
}

void EnemyManager::OnEnemyGet(Enemy* enemy) {
    if (!enemy) return;
    enemy->duped = false;
    enemy->Owner().SetActive(true);
    activeEnemies.push_back(enemy);
}

// Changes activeEnemies, so a loop over that vector must not release enemies as it goes.
void EnemyManager::OnEnemyRelease(Enemy* enemy) {
    if (!enemy) return;
    enemy->Owner().SetActive(false);
    std::erase(activeEnemies, enemy);
}

void EnemyManager::OnEnemyDestroy(Enemy* enemy) {
    if (!enemy) return;
    GetEngine().Destroy(enemy->Owner());
    std::erase(activeEnemies, enemy);
}
