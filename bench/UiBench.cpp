#include "CrowdedLevel.h"

#include "platform/engine/Engine.h"
#include "platform/render/ui/DrawList2D.h"
#include "platform/render/ui/Font.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// The HUD's draw list from the live hierarchy, over a crowded lane whose kills keep the floating
// money texts busy: the per-frame walk, layout and vertices. No GPU needed.
void BM_BuildHud(benchmark::State& state) {
    CrowdedLevel level(static_cast<int>(state.range(0)), "hud", 180);
    std::string error;
    const std::unique_ptr<Font> font = Font::LoadUiFont({}, error);
    UiSystem* ui = UiSystem::Find(level.GetEngine());
    if (!font || !ui) {
        state.SkipWithError(font ? "no UI system in the game scene" : error.c_str());
        return;
    }
    DrawList2D list;
    for (auto _ : state) {
        state.PauseTiming();
        level.Frame();
        state.ResumeTiming();
        list.Clear();
        ui->Build(list, *font);
        benchmark::DoNotOptimize(list.Vertices().data());
    }
    state.counters["ui_elements"] = static_cast<double>(ui->Collect().size());
    state.counters["batches"] = static_cast<double>(list.Batches().size());
    state.counters["vertices"] = static_cast<double>(list.Vertices().size());
}
BENCHMARK(BM_BuildHud)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace
