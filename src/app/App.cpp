#include "app/App.h"

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"
#include "services/GameScene.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kDefaultHeadlessSeconds = 60;
// A run that sits at time scale 0 (a paused game) still ends.
constexpr double kPausedGraceSeconds = 600;

void BuildGameScene(Engine& engine) {
    // The manager comes first: everything after it reads the record it loads.
    engine.CreateObject("GameManager").AddComponent<GameManager>();
}

int RunHeadless(Engine& engine, const CommandLine& commandLine) {
    engine.LoadScene(static_cast<int>(GameScene::Game));
    if (commandLine.frames) {
        engine.Run(static_cast<int>(*commandLine.frames), commandLine.frameTime);
    } else {
        const double seconds = commandLine.seconds.value_or(kDefaultHeadlessSeconds);
        while (engine.Clock().gameTime < seconds) {
            if (engine.Clock().realTime > seconds + kPausedGraceSeconds) {
                Log::Warning("headless run stopped: the game stayed paused");
                break;
            }
            engine.Step(commandLine.frameTime);
        }
    }
    const bool saved = DataManager::Save();
    Log::Info("headless run: {} frames, {:.2f} s of game time, stage {}", engine.Clock().frameCount,
              engine.Clock().gameTime, GameManager::GameData().Stage);
    return saved ? 0 : 1;
}

}  // namespace

void RegisterGameContent(Engine& engine) {
    engine.RegisterScene(static_cast<int>(GameScene::Loading), "Loading", nullptr);
    engine.RegisterScene(static_cast<int>(GameScene::Game), "Game", BuildGameScene);
    engine.RegisterScene(static_cast<int>(GameScene::NoWifi), "NoWifi", nullptr);
}

int RunApp(const CommandLine& commandLine) {
    if (commandLine.help) {
        std::fputs(CommandLineHelp().c_str(), stdout);
        return 0;
    }
    if (!commandLine.dataDir.empty()) DataFolder::SetOverride(commandLine.dataDir);

    Engine engine(EngineSettings{commandLine.assetsDir, commandLine.seed});
    RegisterGameContent(engine);
    if (!commandLine.headless) {
        Log::Info("this build has no window yet; running headless");
    }
    return RunHeadless(engine, commandLine);
}
