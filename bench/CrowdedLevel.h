#pragma once
#include "app/GameContent.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/DataFolder.h"
#include "services/GameScene.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

// The real game scene headless on the last level with every slot bought at speed level 10, its
// enemy count held at `live` by topping up from the spawner's pool, the way spawns would. Shared by
// the simulation and render benchmarks so both measure the same crowd.
class CrowdedLevel {
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr int kLevel = 25;

    // `presetKinds` limits the presets cycled through (the first ones wear no hats).
    CrowdedLevel(int live, const std::string& name, int warmFrames, int presetKinds = 1000, int level = kLevel)
        : live(live), presetKinds(presetKinds) {
        folder = std::filesystem::temp_directory_path() / ("blobtraps-bench-" + name);
        std::filesystem::remove_all(folder);
        DataFolder::SetOverride(folder);
        previousSink = Log::SetSink([](LogLevel, std::string_view) {});
        engine = std::make_unique<Engine>(EngineSettings{{}, 3});
        GameData data;
        data.Stage = level;
        data.TrapLevel = 99;
        data.SpeedLevel = 10;
        data.EnemyLevel = 0;  // the benchmark holds the count itself
        DataManager::Save(data);
        RegisterGameContent(*engine);
        engine->LoadScene(static_cast<int>(GameScene::Game));
        engine->Step(kFrame);  // builds the scene
        engine->Step(kFrame);  // its first frame starts the spawner
        if (const GameObject* spawn = engine->FindObject("EnemySpawnPoint")) {
            spawnForward = spawn->GetTransform().Forward();
            spawnRight = spawn->GetTransform().Right();
        }
        for (int i = 0; i < warmFrames; ++i) Frame();  // pools, splats, particles and projectiles in flight
    }
    ~CrowdedLevel() {
        engine.reset();
        Log::SetSink(previousSink);
        DataFolder::ClearOverride();
        std::filesystem::remove_all(folder);
    }
    CrowdedLevel(const CrowdedLevel&) = delete;
    CrowdedLevel& operator=(const CrowdedLevel&) = delete;

    Engine& GetEngine() { return *engine; }
    std::size_t Live() const { return GameManager::Instance().EnemyManager()->activeEnemies.size(); }

    void Frame() {
        TopUp();
        engine->Step(kFrame);
    }

private:
    void TopUp() {
        EnemyManager* spawner = GameManager::Instance().EnemyManager();
        const Vec3 start = spawner->SpawnPoint();
        const auto& presets = spawner->Presets();
        const std::size_t kinds = std::min(presets.size(), static_cast<std::size_t>(presetKinds));
        while (static_cast<int>(spawner->activeEnemies.size()) < live) {
            Enemy* enemy = spawner->enemyPool->Get();
            const int n = spawned++;
            // Spread over the spawn point's direction volume so the crowd is not one point. Outside it
            // a reused blob keeps the facing it died with and walks off the lane, and a crowd that has
            // left the traps costs a fraction of one that runs through them.
            const Vec3 at = start + spawnRight * (static_cast<float>(n % 5) * 0.6f - 1.2f) +
                            spawnForward * (static_cast<float>(n % 7) * 0.25f);
            enemy->GetTransform().SetPosition(at);
            enemy->rb->MovePosition(at);
            enemy->ApplyPreset(presets[static_cast<std::size_t>(n) % kinds]);
        }
    }

    int live;
    int presetKinds;
    int spawned = 0;
    Vec3 spawnForward = Vec3::Forward();
    Vec3 spawnRight = Vec3::Right();
    std::filesystem::path folder;
    Log::Sink previousSink;
    std::unique_ptr<Engine> engine;
};
