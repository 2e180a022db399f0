/*
 * Times a save followed by a load of one record, inside a temporary data folder. The folder
 * override and silent log sink are in place before the engine exists, and both are undone once
 * timing ends.
 */
#include "core/DataManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// One save and one load of a mid-game record, through the real file, cipher and JSON.
void BM_SaveThenLoad(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "blobtraps-bench-save";
    std::filesystem::create_directories(folder);
    DataFolder::SetOverride(folder);
    // The previous sink is kept for restoring after the loop; meanwhile log output adds nothing to
    // the measured time.
    const Log::Sink previous = Log::SetSink([](LogLevel, std::string_view) {});
    Engine engine;
    GameData data;
    data.Stage = 14;
    data.Money = BigAmount::FromParts(3.25, 18);
    data.Gold = BigAmount(1234);
    data.IncomeLevel = 9;
    for (auto _ : state) {
        data.TrapLevel = static_cast<int32_t>(state.iterations() % 20);
        benchmark::DoNotOptimize(DataManager::Save(data));
        GameData loaded = DataManager::Load();
        benchmark::DoNotOptimize(loaded);
    }
    Log::SetSink(previous);
    // The override goes before the folder it names is deleted.
    DataFolder::ClearOverride();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveThenLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
