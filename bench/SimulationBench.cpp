#include "CrowdedLevel.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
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

void BM_GameFrame(benchmark::State& state) {
    // The first four presets wear no hats, so a spawn builds nothing.
    CrowdedLevel simulation(static_cast<int>(state.range(0)), "sim", 600, 4);
    const long long allocationsBefore = allocationCount.load();
    for (auto _ : state) simulation.Frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocationCount.load() - allocationsBefore) / frames;
    state.counters["live_enemies"] = static_cast<double>(simulation.Live());
}
BENCHMARK(BM_GameFrame)->Arg(100)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
