#include "CrowdedLevel.h"
#include "MallocCounter.h"
#include "support/HeapCounter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void RunGameFrames(benchmark::State& state, CrowdedLevel& simulation) {
    const long long newsBefore = HeapCounter::Allocations();
    const long long blocksBefore = MallocCounter::Blocks();
    long long allocatingFrames = 0;
    // BLOBTRAPS_TRACE_ALLOCATIONS=1 prints where the steady frames' blocks come from.
    const bool trace = std::getenv("BLOBTRAPS_TRACE_ALLOCATIONS") != nullptr;
    if (trace) MallocCounter::StartTracing();
    for (auto _ : state) {
        const long long before = MallocCounter::Blocks();
        simulation.Frame();
        if (MallocCounter::Blocks() != before) ++allocatingFrames;
    }
    if (trace) MallocCounter::StopTracing();
    const double frames = static_cast<double>(state.iterations());
    // operator new alone, and every allocator (Bullet's and the C library's too).
    state.counters["news_per_frame"] = static_cast<double>(HeapCounter::Allocations() - newsBefore) / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(MallocCounter::Blocks() - blocksBefore) / frames;
    // Rare frames that allocate (a banner refresh writing its revenue events) against every frame doing so.
    state.counters["allocating_frames_pct"] = 100.0 * static_cast<double>(allocatingFrames) / frames;
    state.counters["live_enemies"] = static_cast<double>(simulation.Live());
}
void BM_GameFrame(benchmark::State& state) {
    // The first four presets wear no hats, so a spawn builds nothing.
    CrowdedLevel simulation(static_cast<int>(state.range(0)), "sim", 600, 4);
    RunGameFrames(state, simulation);
}
BENCHMARK(BM_GameFrame)->Arg(100)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2);

// A level with tesla coils and cannons firing into the crowd, and every preset, hats and all.
void BM_GameFrameCoilsCannonsHats(benchmark::State& state) {
    constexpr int kCoilsAndCannons = 16;
    CrowdedLevel simulation(static_cast<int>(state.range(0)), "sim-shots", 600, 1000, kCoilsAndCannons);
    RunGameFrames(state, simulation);
}
BENCHMARK(BM_GameFrameCoilsCannonsHats)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
