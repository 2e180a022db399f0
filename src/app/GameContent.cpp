#include "app/GameContent.h"

#include "app/AutoPlayer.h"
#include "app/LaneCamera.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/LevelTemplates.h"
#include "enemies/EnemyManager.h"
#include "enemies/EnemyTemplates.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvasLayer.h"
#include "platform/ui/UiSystem.h"
#include "services/AdService.h"
#include "services/ConnectionManager.h"
#include "services/GameAnalyticsIDFA.h"
#include "services/GameScene.h"
#include "services/RvManager.h"
#include "traps/TrapTemplates.h"
#include "ui/AlertManager.h"
#include "ui/GameCanvas.h"
#include "ui/HudLayout.h"
#include "ui/MoneyTextController.h"
#include "ui/RewardEffectTemplates.h"
#include "ui/RvModalLayout.h"
#include "ui/StartupLayout.h"

#include <memory>

namespace {

constexpr Color kSky{0.62f, 0.82f, 0.98f, 1};

// The UI that outlives scenes: the input's raycast and the pop-up layer.
void BuildPersistentUi(Engine& engine) {
    if (!UiSystem::Find(engine)) {
        GameObject& ui = engine.CreateObject("UiSystem");
        ui.AddComponent<UiSystem>();
        engine.DontDestroyOnLoad(ui);
    }
    if (!AlertManager::HasInstance()) engine.Instantiate("Scene/AlertCanvas");
}

// The loading screen, which runs start-up and then enters the game scene.
void BuildLoadingScene(Engine& engine) {
    BuildPersistentUi(engine);
    // First, so a start without a network goes straight to the no-connection scene.
    if (!ConnectionManager::HasInstance()) engine.Instantiate("Scene/ConnectionManager");
    engine.Instantiate("Scene/LoadingCanvas");
    engine.CreateObject("GameAnalyticsIDFA").AddComponent<GameAnalyticsIDFA>();
}

// This scene's HUD and floating texts, handed to the controller that calls them.
void BuildScreens(Engine& engine, GameController& controller) {
    BuildPersistentUi(engine);

    GameObject& worldTexts = engine.CreateObject("WorldTexts");
    worldTexts.AddComponent<RectTransform>().SetStretch();
    worldTexts.AddComponent<UiCanvasLayer>().sortingOrder = -10;  // under the HUD
    controller.moneyTextController = &AddMoneyTexts(worldTexts);
    controller.gameCanvas = engine.Instantiate("Scene/GameCanvas")->GetComponent<GameCanvas>();
}

void BuildGameScene(Engine& engine, bool autoplay) {
    // The order matters: the manager loads the record, the spawner registers, then the controller
    // builds the level, which hands its spawn point to the spawner.
    engine.CreateObject("GameManager").AddComponent<GameManager>();
    engine.CreateObject("EnemyManager").AddComponent<EnemyManager>();
    // The ads outlive the scene; the first game scene starts them if nothing did before.
    AdService::Instance().Initialize({});

    // Upright beyond the lanes' far ends, facing the camera, which looks back against the blobs'
    // first run towards -z; the lane camera moves it to just behind each level's lane.
    GameObject& backdrop = engine.CreateObject("Backdrop");
    backdrop.GetTransform().SetPosition({0, -8, 60});
    backdrop.GetTransform().SetEulerAngles({-90, 0, 0});
    backdrop.GetTransform().SetLocalScale({160, 1, 80});
    auto backdropMaterial = std::make_shared<Material>();
    backdropMaterial->name = "Backdrop";
    // A picture, shown in its own colours and light.
    backdropMaterial->SetFloat("_Unlit", 1);
    backdrop.AddComponent<MeshRenderer>(Primitive::Plane, backdropMaterial);

    // Built as a template so its authored references are set before it starts the stage.
    engine.RegisterTemplate("Scene/GameController", [backdropMaterial](GameObject& root) {
        root.AddComponent<GameController>().backgroundMaterial = backdropMaterial;
    });
    GameController* controller = engine.Instantiate("Scene/GameController")->GetComponent<GameController>();
    // After the level exists, so the very first frame is already framed.
    GameObject& view = engine.CreateObject("MainCamera");
    view.AddComponent<Camera>().clearColor = kSky;
    view.AddComponent<LaneCamera>().backdrop = &backdrop;

    BuildScreens(engine, *controller);
    engine.CreateObject("RvManager").AddComponent<RvManager>().modalTemplates = RvModalTemplatePaths();
    if (autoplay) engine.CreateObject("AutoPlayer").AddComponent<AutoPlayer>();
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
    RegisterHudTemplates(engine);
    RegisterRvModalTemplates(engine);
    RegisterStartupTemplates(engine);
    engine.RegisterScene(static_cast<int>(GameScene::Loading), "Loading", BuildLoadingScene);
    engine.RegisterScene(static_cast<int>(GameScene::Game), "Game", [autoplay](Engine& e) { BuildGameScene(e, autoplay); });
    engine.RegisterScene(static_cast<int>(GameScene::NoWifi), "NoWifi", [](Engine& e) {
        BuildPersistentUi(e);
        e.Instantiate("Scene/NoWifiBackground");
    });
}

