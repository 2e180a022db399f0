#include "platform/engine/Engine.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/EventStream.h"
#include "platform/storage/DataFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// The connection monitor asks every frame.
void BM_ReachabilityFromInterfaces(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Reachability::FromInterfaces());
}
BENCHMARK(BM_ReachabilityFromInterfaces);

// A frame's share of handing work back: `range(0)` completions posted, then drained.
void BM_MainThreadQueuePostAndDrain(benchmark::State& state) {
    MainThreadQueue queue;
    int ran = 0;
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) queue.Post([&ran] { ++ran; });
        benchmark::DoNotOptimize(queue.Drain());
    }
    benchmark::DoNotOptimize(ran);
}
BENCHMARK(BM_MainThreadQueuePostAndDrain)->Arg(1)->Arg(16);

// What one analytics event costs the frame that logs it (the file append happens on the worker).
void BM_EventStreamAppend(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "blobtraps-bench-events";
    DataFolder::SetOverride(folder);
    {
        Engine engine;
        EventStream::Options options;
        options.name = "events";
        EventStream stream(engine, options);
        for (auto _ : state) {
            stream.Append("event_analytics", "Level_Complete_0012", {{"value", 1.5}});
            if (state.iterations() % 1024 == 0) stream.WaitIdle();
        }
        stream.WaitIdle();
    }
    DataFolder::ClearOverride();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_EventStreamAppend);

}  // namespace
