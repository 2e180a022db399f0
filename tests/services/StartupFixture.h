#pragma once
#include "app/GameContent.h"
#include "platform/engine/Engine.h"
#include "platform/net/Reachability.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "services/GameScene.h"
#include "services/SceneMaster.h"

#include "TestSupport.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

// The real app from its loading scene, with the save in a temporary folder and a network whose
// reachability the test sets. Waiting work finishes before each frame takes its answers, so the
// engine's clock alone decides when they arrive.
class StartupFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override { DataFolder::SetOverride(data.Path()); }
    void TearDown() override {
        engine.reset();
        DataFolder::ClearOverride();
    }

    void Boot(const std::function<void(Engine&)>& prepare = {}) {
        engine = std::make_unique<Engine>();
        engine->SetWaitForWorkers(true);
        Reachability::Of(*engine).SetSource([this] { return reachability; });
        if (prepare) prepare(*engine);
        RegisterGameContent(*engine, false);
        engine->onSceneLoaded.push_back([this](Scene& scene) { loads.emplace_back(scene.BuildIndex(), engine->Clock().gameTime); });
        engine->LoadScene(static_cast<int>(GameScene::Loading));
        engine->Step(kFrame);
    }
    void RunSeconds(double seconds) {
        const double end = engine->Clock().gameTime + seconds;
        while (engine->Clock().gameTime < end - 1e-9) engine->Step(kFrame);
    }
    // Game time at which `scene` became the active one, or -1 if it did not by `limit`.
    double RunUntil(GameScene scene, double limit) {
        while (engine->Clock().gameTime < limit) {
            engine->Step(kFrame);
            if (SceneMaster::CompareScene(scene)) return engine->Clock().gameTime;
        }
        return -1;
    }
    int Loads(GameScene scene) const {
        return static_cast<int>(std::count_if(loads.begin(), loads.end(), [scene](const auto& load) { return load.first == static_cast<int>(scene); }));
    }
    // A finger on the named object's centre, down on one frame and up on the next.
    void Tap(std::string_view name) {
        GameObject* object = engine->FindObject(name);
        ASSERT_NE(object, nullptr) << name;
        TapObject(*engine, *object, kFrame);
    }

    TempFolder data;
    LogCapture log;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::unique_ptr<Engine> engine;
    std::vector<std::pair<int, double>> loads;
};
