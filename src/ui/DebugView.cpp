/*
 * Carries out the developer panel's commands on the shared game record. Stage jumps and the full
 * reset change the record, save it and then reload the scene, in that order, so the new scene
 * starts from the changed record.
 */
#include "ui/DebugView.h"

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "services/SceneMaster.h"

namespace {
// An empty marker: its presence in the engine is the whole flag.
struct KeepDebugPanel : EngineService {};
}  // namespace

// Has to run before a view's Start, which looks for the marker once. A repeated call adds no
// second marker.
void DebugView::KeepInEngine(Engine& engine) {
    if (!engine.FindService<KeepDebugPanel>()) engine.AddService<KeepDebugPanel>();
}

void DebugView::Start() {
    if (!GetEngine().FindService<KeepDebugPanel>()) GetEngine().Destroy(Owner());
}

void DebugView::Update() {
    if (GetEngine().GetInput().KeyWentDown(Key::F1)) ToggleView();
}

void DebugView::ToggleView() {
    if (GameObject* panel = debugView.Get()) panel->SetActive(!panel->ActiveSelf());
}

void DebugView::AddBlobs(int amount) {
    ::GameData& data = GameManager::GameData();
    // Stage progress is measured on TotalMoney, so granted money moves the progress bar as well as
    // the purse.
    data.Money += BigAmount(amount);
    data.TotalMoney += BigAmount(amount);
    DataManager::Save();
}

void DebugView::AddGold(int amount) {
    GameManager::GameData().Gold += BigAmount(amount);
    DataManager::Save();
}

void DebugView::SetTimescale(float time) { GetEngine().SetTimeScale(time); }

void DebugView::PrevLevel() {
    ::GameData& data = GameManager::GameData();
    // Stage 1 has nothing before it. From stage 2 the count goes to 0 and NextStage brings it to
    // 1.
    if (data.Stage < 2) return;
    // Two back and one forward: the earlier stage starts afresh, its gold reward pending.
    data.Stage -= 2;
    data.NextStage();
    DataManager::Save();
    SceneMaster::ReloadScene();
}

void DebugView::NextLevel() {
    GameManager::GameData().NextStage();
    DataManager::Save();
    SceneMaster::ReloadScene();
}

void DebugView::ResetProgression() {
    GameManager::GameData().Reset();
    DataManager::Save();
    SceneMaster::ReloadScene();
}

void DebugView::ResetUpgrades() {
    ::GameData& data = GameManager::GameData();
    for (const Upgrades upgrade : {Upgrades::Income, Upgrades::Damage, Upgrades::ClickPower, Upgrades::Luck}) {
        data.SetUpgradeLevel(static_cast<int>(upgrade), 0);
    }
}

void DebugView::ReloadStage() { SceneMaster::ReloadScene(); }
