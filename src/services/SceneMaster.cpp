/*
 * Routes scene changes through one service per engine, created on first use by Of. A change sets
 * levelLoading and the engine's scene-loaded notification clears it. EnterScene also records the
 * scene being left, which PreviousScene uses to go back.
 */
#include "services/SceneMaster.h"

#include "platform/engine/Scene.h"

SceneMaster::SceneMaster(Engine& engine) : engine(engine) {
    // The engine owns both this service and the notification list, so the capture cannot dangle.
    engine.onSceneLoaded.push_back([this](Scene&) { levelLoading = false; });
}

SceneMaster& SceneMaster::Of(Engine& engine) {
    if (SceneMaster* master = engine.FindService<SceneMaster>()) return *master;
    return engine.AddService<SceneMaster>(engine);
}

void SceneMaster::EnterScene(GameScene scene) {
    SceneMaster& self = Of(Engine::Current());
    // Read before the load request, while the current scene is still the one being left.
    self.previousScene = static_cast<GameScene>(self.engine.CurrentScene().BuildIndex());
    self.engine.LoadScene(static_cast<int>(scene));
    self.levelLoading = true;
}

// Going back also records the scene left, so repeated calls alternate: from NoWifi (2) entered
// from Game (1), it loads 1 and remembers 2.
void SceneMaster::PreviousScene() { EnterScene(Of(Engine::Current()).previousScene); }

// Leaves previousScene as it was, so a reload does not change where PreviousScene leads.
void SceneMaster::ReloadScene() {
    SceneMaster& self = Of(Engine::Current());
    self.levelLoading = true;
    self.engine.LoadScene(self.engine.CurrentScene().BuildIndex());
}

void SceneMaster::SetSceneParams(std::vector<std::string> parameters) { Of(Engine::Current()).params = std::move(parameters); }

void SceneMaster::ResetParams() { Of(Engine::Current()).params.clear(); }

bool SceneMaster::CompareScene(GameScene scene) {
    return Of(Engine::Current()).engine.CurrentScene().BuildIndex() == static_cast<int>(scene);
}

bool SceneMaster::LevelLoading() { return Of(Engine::Current()).levelLoading; }

const std::vector<std::string>& SceneMaster::Params() { return Of(Engine::Current()).params; }

GameScene SceneMaster::PreviousSceneIndex() { return Of(Engine::Current()).previousScene; }
