#include "app/App.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyManager.h"
#include "platform/Window.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/storage/DataFolder.h"
#include "services/GameScene.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// The game scene on the last level with every slot bought, its enemy count held at `live` by
// topping up from the spawner's pool, the way spawns would.
class CrowdedLevel {
public:
    explicit CrowdedLevel(int live) : live(live) {
        folder = std::filesystem::temp_directory_path() / "blobtraps-bench-render";
        std::filesystem::remove_all(folder);
        DataFolder::SetOverride(folder);
        previousSink = Log::SetSink([](LogLevel, std::string_view) {});
        engine = std::make_unique<Engine>(EngineSettings{{}, 3});
        GameData data;
        data.Stage = 25;
        data.TrapLevel = 99;
        data.SpeedLevel = 10;
        data.EnemyLevel = 0;  // the benchmark holds the count itself
        DataManager::Save(data);
        RegisterGameContent(*engine);
        engine->LoadScene(static_cast<int>(GameScene::Game));
        engine->Step(kFrame);
        engine->Step(kFrame);
        for (int i = 0; i < 180; ++i) Frame();  // splats, particles and projectiles in flight
    }
    ~CrowdedLevel() {
        engine.reset();
        Log::SetSink(previousSink);
        DataFolder::ClearOverride();
        std::filesystem::remove_all(folder);
    }

    Engine& GetEngine() { return *engine; }

    void Frame() {
        EnemyManager* spawner = GameManager::Instance().EnemyManager();
        const Vec3 start = spawner->SpawnPoint();
        const auto& presets = spawner->Presets();
        while (static_cast<int>(spawner->activeEnemies.size()) < live) {
            Enemy* enemy = spawner->enemyPool->Get();
            const int n = spawned++;
            const Vec3 at = start + Vec3{static_cast<float>(n % 5) * 0.6f - 1.2f, 0, static_cast<float>(n % 23) * 0.4f};
            enemy->GetTransform().SetPosition(at);
            enemy->rb->MovePosition(at);
            enemy->ApplyPreset(presets[static_cast<std::size_t>(n % presets.size())]);
        }
        engine->Step(kFrame);
    }

private:
    int live;
    int spawned = 0;
    std::filesystem::path folder;
    Log::Sink previousSink;
    std::unique_ptr<Engine> engine;
};

// Gathering the frame from the scenes: the walk, the poses and the instance lists. No GPU needed.
void BM_BuildFrame(benchmark::State& state) {
    CrowdedLevel level(static_cast<int>(state.range(0)));
    FrameBuilder builder;
    FrameData frame;
    for (auto _ : state) {
        state.PauseTiming();
        level.Frame();
        state.ResumeTiming();
        builder.Build(level.GetEngine(), frame);
        benchmark::DoNotOptimize(frame.meshBatches.data());
    }
    state.counters["draw_calls"] = frame.DrawCalls();
    state.counters["mesh_instances"] = static_cast<double>(frame.MeshInstanceCount());
}
BENCHMARK(BM_BuildFrame)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(1);

// The whole frame: gathered, uploaded and drawn into a 540 x 960 offscreen picture, waiting for the
// GPU to finish so frames cannot pile up. On a software rasteriser the GPU's own work is CPU time
// on other threads, and vertex shading runs on this one.
void BM_RenderFrame(benchmark::State& state) {
    std::string error;
    std::unique_ptr<Window> window = Window::OpenOffscreen(kWidth, kHeight, error);
    if (!window) {
        state.SkipWithError(("no OpenGL ES 3.0 context: " + error).c_str());
        return;
    }
    CrowdedLevel level(static_cast<int>(state.range(0)));
    RenderTarget target(kWidth, kHeight);
    Renderer renderer(level.GetEngine());
    for (auto _ : state) {
        state.PauseTiming();
        level.Frame();
        state.ResumeTiming();
        target.Bind();
        renderer.Render(kWidth, kHeight);
        glFinish();
    }
    state.counters["draw_calls"] = renderer.Stats().drawCalls;
    state.counters["mesh_instances"] = static_cast<double>(renderer.Stats().meshInstances);
}
BENCHMARK(BM_RenderFrame)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace
