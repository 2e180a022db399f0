#pragma once
#include "app/GameContent.h"
#include "core/DataManager.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/LevelController.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyManager.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/TestAdNetwork.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "services/GameScene.h"

#include "TestSupport.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The real game scene on the real loop, physics and content, with the save in a temporary folder.
class GameSceneFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    TempFolder folder;
    std::unique_ptr<Engine> engine;
    // Runs on each new engine before the game's content is registered (to install stand-in services).
    // Unless it installs an ad network, the scene gets one that never fills: no interstitial stops
    // the clock of a test that is not about ads.
    std::function<void(Engine&)> prepareEngine;
    // Most tests play as a returning player; a first start shows the tutorial over the HUD.
    bool firstStart = false;

    void SetUp() override { DataFolder::SetOverride(folder.Path()); }
    void TearDown() override {
        engine.reset();
        DataFolder::ClearOverride();
    }

    // Writes a record (a new one, changed by `edit`) and starts the game scene on it.
    void StartGame(const std::function<void(GameData&)>& edit = {}, bool autoplay = false, uint32_t seed = 7,
                   const std::filesystem::path& content = {}) {
        engine.reset();
        engine = std::make_unique<Engine>(EngineSettings{content, seed});
        if (prepareEngine) prepareEngine(*engine);
        if (!engine->FindService<AdMediation>()) InstallAdsThatNeverFill(*engine);
        GameData data;
        if (edit) edit(data);
        ASSERT_TRUE(DataManager::Save(data));
        if (!firstStart) PlayerSettings::Store().SetInt("TutorialComplete", 1);
        RegisterGameContent(*engine, autoplay);
        engine->LoadScene(static_cast<int>(GameScene::Game));
        engine->Step(kFrame);  // the scene is built at the end of this frame
        engine->Step(kFrame);  // and runs its first frame here
        ASSERT_NE(Controller(), nullptr);
        ASSERT_NE(Spawner(), nullptr);
    }

    // Game seconds; a game left paused (an interstitial nobody closes) fails the test instead of
    // running forever.
    void RunSeconds(double seconds, float frame = kFrame) {
        const double end = engine->Clock().gameTime + seconds;
        const double realLimit = engine->Clock().realTime + seconds + kPausedLimit;
        while (engine->Clock().gameTime < end - 1e-9) {
            if (engine->Clock().realTime > realLimit) {
                ADD_FAILURE() << "the game stayed paused at " << engine->Clock().gameTime << " s of game time";
                return;
            }
            engine->Step(frame);
        }
    }
    static constexpr double kPausedLimit = 600;

    // An ad network with no ad ever to show: the game plays as if no ad existed.
    static void InstallAdsThatNeverFill(Engine& e) {
        TestAdNetworkSettings noFill;
        noFill.fillRate = 0;
        e.AddService<TestAdNetwork>(e, noFill);
    }

    GameObject* Find(std::string_view path) const { return engine->FindObject(path); }
    bool Shown(std::string_view path) const {
        const GameObject* object = Find(path);
        return object && object->ActiveInHierarchy();
    }
    // Presses and releases the pointer over the middle of a named element, like a finger.
    void Tap(std::string_view path) {
        GameObject* object = Find(path);
        ASSERT_NE(object, nullptr) << path;
        TapObject(*engine, *object, kFrame);
    }

    GameController* Controller() const { return GameManager::Instance().GameController(); }
    EnemyManager* Spawner() const { return GameManager::Instance().EnemyManager(); }
    GameData& Data() const { return GameManager::GameData(); }
};
