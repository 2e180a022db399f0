#include "ui/LevelUpModal.h"

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "services/AdjustManager.h"
#include "services/Analytics.h"
#include "services/SceneMaster.h"

void LevelUpModal::NextStage() {
    GameData& data = GameManager::GameData();
    Analytics::LogLevelComplete(data.Stage);
    Analytics::LogLevelStart(SaturatingAdd(data.Stage, 1));
    AdjustManager::Instance().OnLevelComplete(data.Stage);
    data.NextStage();
    DataManager::Save();
    // The scene loads afresh; its new HUD opens the gold reward window the new stage has earned.
    SceneMaster::EnterScene(GameScene::Game);
}
