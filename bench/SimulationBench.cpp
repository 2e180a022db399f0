#include "CrowdedLevel.h"
#include "support/HeapCounter.h"

#include <benchmark/benchmark.h>

namespace {

void BM_GameFrame(benchmark::State& state) {
    // The first four presets wear no hats, so a spawn builds nothing.
    CrowdedLevel simulation(static_cast<int>(state.range(0)), "sim", 600, 4);
    const long long allocationsBefore = HeapCounter::Allocations();
    for (auto _ : state) simulation.Frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(HeapCounter::Allocations() - allocationsBefore) / frames;
    state.counters["live_enemies"] = static_cast<double>(simulation.Live());
}
BENCHMARK(BM_GameFrame)->Arg(100)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
