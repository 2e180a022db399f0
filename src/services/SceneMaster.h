#pragma once
#include "platform/engine/Engine.h"
#include "services/GameScene.h"

#include <string>
#include <vector>

// The one place scenes are changed. Called statically on the current engine; its state lives with
// that engine (an engine service), so a new engine starts with a fresh record.
class SceneMaster : public EngineService {
public:
    static void EnterScene(GameScene scene);
    static void PreviousScene();
    static void ReloadScene();
    static void SetSceneParams(std::vector<std::string> parameters);
    static void ResetParams();
    static bool CompareScene(GameScene scene);

    // True from a change request until the engine reports the new scene loaded.
    static bool LevelLoading();
    static const std::vector<std::string>& Params();
    static GameScene PreviousSceneIndex();

    // Public for Engine::AddService; reach it through the static calls.
    explicit SceneMaster(Engine& engine);

private:
    static SceneMaster& Of(Engine& engine);

    Engine& engine;
    bool levelLoading = false;
    std::vector<std::string> params;
    GameScene previousScene = GameScene::Loading;
};
