#include "app/App.h"
#include "core/DataManager.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/DataFolder.h"
#include "services/GameScene.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

// Every heap allocation of the process is counted, so a benchmark can report allocations per frame.
namespace {
std::atomic<long long> allocationCount{0};
}

void* operator new(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// Our operator new is malloc underneath, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// The real game scene headless on the last level, every slot on at speed level 10, with the enemy
// count held at `live` by topping up from the spawner's pool (as spawns would).
class Simulation {
public:
    static constexpr int kLevel = 25;

    explicit Simulation(int live) : live(live) {
        folder = std::filesystem::temp_directory_path() / "blobtraps-bench-sim";
        std::filesystem::remove_all(folder);
        DataFolder::SetOverride(folder);
        previousSink = Log::SetSink([](LogLevel, std::string_view) {});
        engine = std::make_unique<Engine>(EngineSettings{{}, 3});
        GameData data;
        data.Stage = kLevel;
        data.TrapLevel = 99;
        data.SpeedLevel = 10;
        data.EnemyLevel = 0;  // the benchmark holds the count itself
        data.DamageLevel = 0;
        DataManager::Save(data);
        RegisterGameContent(*engine);
        engine->LoadScene(static_cast<int>(GameScene::Game));
        engine->Step(kFrame);  // builds the scene
        engine->Step(kFrame);  // its first frame starts the spawner
        TopUp();
        for (int i = 0; i < 600; ++i) Frame();  // warm the pools, tweens and physics pairs
    }
    ~Simulation() {
        engine.reset();
        Log::SetSink(previousSink);
        DataFolder::ClearOverride();
        std::filesystem::remove_all(folder);
    }

    void Frame() {
        TopUp();
        engine->Step(kFrame);
    }
    std::size_t Live() const { return GameManager::Instance().EnemyManager()->activeEnemies.size(); }

private:
    static constexpr float kFrame = 1.0f / 60.0f;

    void TopUp() {
        EnemyManager* spawner = GameManager::Instance().EnemyManager();
        const Vec3 start = spawner->SpawnPoint();
        const auto& presets = spawner->Presets();
        while (static_cast<int>(spawner->activeEnemies.size()) < live) {
            Enemy* enemy = spawner->enemyPool->Get();
            const int n = spawned++;
            // Spread along the first stretch of lane so the crowd is not one point.
            const Vec3 at = start + Vec3{static_cast<float>(n % 5) * 0.6f - 1.2f, 0, static_cast<float>(n % 23) * 0.4f};
            enemy->GetTransform().SetPosition(at);
            enemy->rb->MovePosition(at);
            enemy->ApplyPreset(presets[static_cast<std::size_t>(n % 4)]);
        }
    }

    int live;
    int spawned = 0;
    std::filesystem::path folder;
    Log::Sink previousSink;
    std::unique_ptr<Engine> engine;
};

void BM_GameFrame(benchmark::State& state) {
    Simulation simulation(static_cast<int>(state.range(0)));
    const long long allocationsBefore = allocationCount.load();
    for (auto _ : state) simulation.Frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocationCount.load() - allocationsBefore) / frames;
    state.counters["live_enemies"] = static_cast<double>(simulation.Live());
}
BENCHMARK(BM_GameFrame)->Arg(100)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
