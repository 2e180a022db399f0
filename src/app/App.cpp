#include "app/App.h"

#include "app/GameContent.h"

#include "app/AudioSetup.h"
#include "app/AutoPlayer.h"
#include "app/BalanceReport.h"
#include "app/LaneCamera.h"
#include "app/UiOverlay.h"
#include "core/DataManager.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/LevelTemplates.h"
#include "enemies/EnemyManager.h"
#include "enemies/EnemyTemplates.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/Window.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/DesktopRemoteConfig.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageFile.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTarget.h"
#include "platform/sdk/ReviewClient.h"
#include "platform/render/Renderer.h"
#include "platform/storage/DataFolder.h"
#include "services/AdService.h"
#include "services/GameScene.h"
#include "services/RvManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvasLayer.h"
#include "platform/ui/UiSystem.h"
#include "traps/TrapTemplates.h"
#include "ui/AlertManager.h"
#include "ui/BasicModal.h"
#include "ui/DebugView.h"
#include "ui/GameCanvas.h"
#include "ui/HandController.h"
#include "ui/HudLayout.h"
#include "ui/MoneyTextController.h"
#include "ui/RewardEffectTemplates.h"
#include "ui/StartupLayout.h"
#include "services/ConnectionManager.h"
#include "services/GameAnalyticsIDFA.h"
#include "ui/RvModalLayout.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

namespace {

constexpr double kDefaultHeadlessSeconds = 60;
constexpr const char* kLogFileName = "blobtraps.log";

// The full log goes to the data folder for the length of a run.
class LogFileScope {
public:
    explicit LogFileScope(const std::filesystem::path& file) { Log::OpenFile(file); }
    ~LogFileScope() { Log::CloseFile(); }
    LogFileScope(const LogFileScope&) = delete;
    LogFileScope& operator=(const LogFileScope&) = delete;
};
// A run that sits at time scale 0 (a paused game) still ends.
constexpr double kPausedGraceSeconds = 600;
constexpr float kScreenshotFrame = 1.0f / 60.0f;
// Screenshots are drawn at the HUD's reference canvas size, the default window's shape at 2x.
constexpr int kScreenshotWidth = 1080;
constexpr int kScreenshotHeight = 1920;
DataFolder::Use DataFolderUse(const CommandLine& commandLine) {
    return commandLine.scratchData ? DataFolder::Use::Scratch : DataFolder::Use::Player;
}

// Opens the named HUD window at every start of the game scene, as a player would from its button.
void ShowWindowAtStart(Engine& engine, const std::string& name) {
    const std::string object = name == "settings" ? "SettingsModal" : name == "rating" ? "RatingModal" : "UpgradeModal";
    engine.onSceneLoaded.push_back([&engine, object](Scene&) {
        if (GameObject* window = engine.FindObject(object)) {
            if (BasicModal* modal = window->GetComponent<BasicModal>()) modal->Show();
        }
    });
}

int RunHeadless(Engine& engine, const CommandLine& commandLine) {
    engine.SetFramesDrawn(false);
    engine.LoadScene(static_cast<int>(GameScene::Loading));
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
    Log::Notice("headless run: {} frames, {:.2f} s of game time, stage {}", engine.Clock().frameCount,
                engine.Clock().gameTime, GameManager::GameData().Stage);
    return saved ? 0 : 1;
}

// Real-time play in a window until the player quits. Progress is saved then and whenever the app
// goes to the background.
int RunWindowed(Engine& engine, Window& window) {
    engine.SetScreenRefreshRate(window.RefreshRate());
    Renderer renderer(engine);
    UiOverlay overlay(engine, renderer);
    engine.SetPresenter([&] {
        renderer.Render(window.PixelWidth(), window.PixelHeight(), window.Picture());
        window.Present();
    });
    // The hand is the pointer over the game; the review opens the store page in the browser.
    CreatePointerHand(engine);
    window.SetSystemCursorVisible(false);
    const ReviewClient::Opener previousOpener = ReviewClient::SetOpener(ReviewClient::OpenInSystemBrowser);
    engine.LoadScene(static_cast<int>(GameScene::Loading));

    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    for (;;) {
        const Clock::time_point frameStart = Clock::now();
        const WindowEvents events = window.PollEvents(engine.GetInput());
        if (events.quit) break;
        if (events.background) DataManager::Save();
        // The engine caps a long frame, so a stall (a dragged window) cannot explode the simulation.
        engine.Step(std::chrono::duration<float>(frameStart - last).count());
        last = frameStart;
        // Vsync paces the loop; without it, or below the display's rate, sleep out the frame.
        const int rate = engine.TargetFrameRate() > 0 ? engine.TargetFrameRate() : (window.HasVsync() ? 0 : window.RefreshRate());
        if (rate > 0) std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(1.0 / rate));
    }
    engine.SetPresenter(nullptr);
    ReviewClient::SetOpener(previousOpener);
    window.SetSystemCursorVisible(true);
    const bool saved = DataManager::Save();
    return saved ? 0 : 1;
}

// Plays `at` seconds of game time in fixed frames as fast as possible, then draws one picture into
// an offscreen target and writes it. The game runs on a scratch copy of the data folder, so the save
// is left as it was and the same flags give the same picture.
int RunScreenshot(Engine& engine, const CommandLine& commandLine) {
    std::string error;
    std::unique_ptr<Window> window = Window::OpenOffscreen(kScreenshotWidth / 2, kScreenshotHeight / 2, error);
    if (!window) {
        std::fprintf(stderr, "blobtraps: cannot draw a screenshot: %s\n", error.c_str());
        return 1;
    }
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("blobtraps-screenshot-" + std::to_string(std::random_device{}()));
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    std::filesystem::copy(DataFolder::Path(), scratch, std::filesystem::copy_options::recursive, ec);
    DataFolder::SetOverride(scratch, DataFolder::Use::Scratch);

    // The picture shows where the scripted finger is.
    if (commandLine.autoplay) CreatePointerHand(engine);
    engine.LoadScene(static_cast<int>(GameScene::Loading));
    const double at = *commandLine.screenshotAt;
    bool stopped = false;
    while (engine.Clock().gameTime < at && !stopped) {
        if (engine.Clock().realTime > at + kPausedGraceSeconds) {
            Log::Warning("screenshot taken early: the game stayed paused");
            break;
        }
        engine.Step(kScreenshotFrame);
        // Keep the window system answered, and let Ctrl+C stop a long run.
        if (engine.Clock().frameCount % 60 == 0) stopped = window->PollEvents(engine.GetInput()).quit;
    }

    int result = 1;
    if (!stopped) {
        RenderTarget target(kScreenshotWidth, kScreenshotHeight, 4);
        Renderer renderer(engine);
        UiOverlay overlay(engine, renderer);
        renderer.Render(target.Width(), target.Height());
        const Image picture = target.Read();
        if (!target.Valid()) {
            std::fprintf(stderr, "blobtraps: cannot draw a screenshot: no offscreen framebuffer\n");
        } else if (!WritePngFile(commandLine.screenshot, picture, error)) {
            std::fprintf(stderr, "blobtraps: %s: %s\n", commandLine.screenshot.string().c_str(), error.c_str());
        } else {
            const RenderStats& stats = renderer.Stats();
            Log::Notice("screenshot: {} after {:.2f} s of game time, stage {}: {} draw calls, {} meshes, {} particles, {} decals, "
                        "{} shadows, {} line segments",
                        commandLine.screenshot.string(), engine.Clock().gameTime, GameManager::GameData().Stage, stats.drawCalls,
                        stats.meshInstances, stats.particles, stats.decals, stats.shadows, stats.lineSegments);
            result = 0;
        }
    }
    if (commandLine.dataDir.empty()) {
        DataFolder::ClearOverride();
    } else {
        DataFolder::SetOverride(commandLine.dataDir, DataFolderUse(commandLine));
    }
    std::filesystem::remove_all(scratch, ec);
    return result;
}

int RunContentCheck(const CommandLine& commandLine) {
    // Building levels reads and may write a save record: keep it away from the player's.
    // Its own folder, so two checks at once cannot remove each other's.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("blobtraps-content-check-" + std::to_string(std::random_device{}()));
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    DataFolder::SetOverride(scratch, DataFolder::Use::Scratch);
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
    std::filesystem::remove_all(scratch, ec);
    DataFolder::ClearOverride();
    return faultCount == 0 ? 0 : 1;
}

}  // namespace

int RunApp(const CommandLine& commandLine) {
    if (commandLine.help) {
        std::fputs(CommandLineHelp().c_str(), stdout);
        return 0;
    }
    Log::SetVerbose(commandLine.verbose);
    if (!commandLine.dataDir.empty()) DataFolder::SetOverride(commandLine.dataDir, DataFolderUse(commandLine));

    if (commandLine.checkContent) return RunContentCheck(commandLine);
    if (!commandLine.balanceReport.empty()) return RunBalanceReport(commandLine);

    const std::filesystem::path logFile = DataFolder::Path() / kLogFileName;
    const LogFileScope logScope(logFile);
    Log::Notice("Blob Traps: data in {}, full log in {}", DataFolder::Path().string(), logFile.string());

    // The window comes first: without one there is nothing to set up.
    std::unique_ptr<Window> window;
    if (!commandLine.headless && commandLine.screenshot.empty()) {
        std::string error;
        window = Window::Open({}, error);
        if (!window) {
            std::fprintf(stderr, "blobtraps: cannot open a window: %s; run with --headless to play without one\n", error.c_str());
            return 1;
        }
    }

    Engine engine(EngineSettings{commandLine.assetsDir, commandLine.seed});
    // Screenshots play unheard, like headless runs.
    InstallAudio(engine, commandLine.headless || !commandLine.screenshot.empty());
    RegisterGameContent(engine, commandLine.autoplay);
    Reachability::Of(engine).SetOffline(commandLine.offline);
    if (!commandLine.remoteConfigUrl.empty()) DesktopRemoteConfig::Install(engine, {commandLine.remoteConfigUrl, {}, {}});
    // Runs that must repeat themselves let waiting work finish before each frame takes its answers.
    engine.SetWaitForWorkers(commandLine.headless || !commandLine.screenshot.empty());
    if (commandLine.debugPanel) DebugView::KeepInEngine(engine);
    if (!commandLine.showWindow.empty()) ShowWindowAtStart(engine, commandLine.showWindow);
    if (!commandLine.screenshot.empty()) return RunScreenshot(engine, commandLine);
    if (commandLine.headless) return RunHeadless(engine, commandLine);
    return RunWindowed(engine, *window);
}
