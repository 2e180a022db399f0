#include "CrowdedLevel.h"

#include "platform/Window.h"
#include "platform/engine/Engine.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// Gathering the frame from the scenes: the walk, the poses and the instance lists. No GPU needed.
void BM_BuildFrame(benchmark::State& state) {
    CrowdedLevel level(static_cast<int>(state.range(0)), "render", 180);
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
    CrowdedLevel level(static_cast<int>(state.range(0)), "render", 180);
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
