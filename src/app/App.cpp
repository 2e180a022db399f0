#include "app/App.h"

#include "app/AudioSetup.h"
#include "app/AutoPlayer.h"
#include "core/DataManager.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/LevelTemplates.h"
#include "enemies/EnemyManager.h"
#include "enemies/EnemyTemplates.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/DataFolder.h"
#include "services/GameScene.h"
#include "traps/TrapTemplates.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kDefaultHeadlessSeconds = 60;
// A run that sits at time scale 0 (a paused game) still ends.
constexpr double kPausedGraceSeconds = 600;

void BuildGameScene(Engine& engine, bool autoplay) {
    // The order matters: the manager loads the record, the spawner registers, then the controller
    // builds the level, which hands its spawn point to the spawner.
    engine.CreateObject("GameManager").AddComponent<GameManager>();
    engine.CreateObject("EnemyManager").AddComponent<EnemyManager>();

    GameObject& backdrop = engine.CreateObject("Backdrop");
    backdrop.GetTransform().SetPosition({0, -8, 60});
    backdrop.GetTransform().SetLocalScale({160, 80, 1});
    auto backdropMaterial = std::make_shared<Material>();
    backdropMaterial->name = "Backdrop";
    backdropMaterial->color = {0.62f, 0.82f, 0.98f, 1};
    backdrop.AddComponent<MeshRenderer>(Primitive::Plane, backdropMaterial);

    // Built as a template so its authored references are set before it starts the stage.
    engine.RegisterTemplate("Scene/GameController", [backdropMaterial](GameObject& root) {
        root.AddComponent<GameController>().backgroundMaterial = backdropMaterial;
    });
    engine.Instantiate("Scene/GameController");
    if (autoplay) engine.CreateObject("AutoPlayer").AddComponent<AutoPlayer>();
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

int RunContentCheck(const CommandLine& commandLine) {
    // Building levels reads and may write a save record: keep it away from the player's.
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "blobtraps-content-check";
    std::filesystem::remove_all(scratch);
    DataFolder::SetOverride(scratch);
    int faultCount = 0;
    {
        Engine engine(EngineSettings{commandLine.assetsDir, commandLine.seed});
        RegisterGameContent(engine, false);
        const auto previous = Log::SetSink([](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        });
        const std::vector<std::string> faults = CheckContent(engine);
        Log::SetSink(previous);
        for (const std::string& fault : faults) std::fprintf(stderr, "%s\n", fault.c_str());
        faultCount = static_cast<int>(faults.size());
        std::printf("%s: %s\n", engine.Content().Folder().string().c_str(),
                    faults.empty() ? "every level, preset and template is valid" : "content has faults");
    }
    std::filesystem::remove_all(scratch);
    DataFolder::ClearOverride();
    return faultCount == 0 ? 0 : 1;
}

}  // namespace

void RegisterGameContent(Engine& engine, bool autoplay) {
    PhysicsWorld& physics = PhysicsWorld::Of(engine);
    const int enemyLayer = PhysicsWorld::LayerNamed("Enemy");
    // Blobs pass through each other; only traps, gates and volumes concern them.
    physics.SetLayersCollide(enemyLayer, enemyLayer, false);
    RegisterTrapTemplates(engine);
    RegisterEnemyTemplates(engine);
    RegisterLevelTemplates(engine);
    engine.RegisterScene(static_cast<int>(GameScene::Loading), "Loading", nullptr);
    engine.RegisterScene(static_cast<int>(GameScene::Game), "Game", [autoplay](Engine& e) { BuildGameScene(e, autoplay); });
    engine.RegisterScene(static_cast<int>(GameScene::NoWifi), "NoWifi", nullptr);
}

int RunApp(const CommandLine& commandLine) {
    if (commandLine.help) {
        std::fputs(CommandLineHelp().c_str(), stdout);
        return 0;
    }
    if (!commandLine.dataDir.empty()) DataFolder::SetOverride(commandLine.dataDir);

    if (commandLine.checkContent) return RunContentCheck(commandLine);

    Engine engine(EngineSettings{commandLine.assetsDir, commandLine.seed});
    InstallAudio(engine, commandLine.headless);
    RegisterGameContent(engine, commandLine.autoplay);
    if (!commandLine.headless) {
        Log::Info("this build has no window yet; running headless");
    }
    return RunHeadless(engine, commandLine);
}
