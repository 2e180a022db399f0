/*
 * Checks scene changes made through the static functions of SceneMaster, using an engine whose
 * scenes do nothing but record their build index. A change is only requested by the call and
 * carried out by the next engine step, so the tests look at the state before and after that step.
 * The order of recorded builds shows which scenes were really built, including repeated ones.
 */
#include "services/SceneMaster.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60;

class SceneMasterTest : public ::testing::Test {
protected:
    Engine engine;
    std::vector<int> builds;  // build index of every scene built, in order

    void SetUp() override {
        for (const GameScene scene : {GameScene::Loading, GameScene::Game, GameScene::NoWifi}) {
            const int index = static_cast<int>(scene);
            // The index is captured by value because the loop variable is gone by the time a scene
            // is built.
            engine.RegisterScene(index, "Scene" + std::to_string(index), [this, index](Engine&) { builds.push_back(index); });
        }
        engine.LoadScene(static_cast<int>(GameScene::Loading));
        engine.Step(kFrame);
        // Drops the build of the loading scene, so each test sees only the builds it caused.
        builds.clear();
    }
};

TEST_F(SceneMasterTest, EnterSceneRecordsThePreviousSceneAndLoadsOnALaterFrame) {
    SceneMaster::EnterScene(GameScene::Game);
    EXPECT_TRUE(SceneMaster::LevelLoading());
    EXPECT_EQ(SceneMaster::PreviousSceneIndex(), GameScene::Loading);
    EXPECT_TRUE(SceneMaster::CompareScene(GameScene::Loading));  // not yet replaced
    engine.Step(kFrame);
    EXPECT_FALSE(SceneMaster::LevelLoading());
    EXPECT_TRUE(SceneMaster::CompareScene(GameScene::Game));
    EXPECT_EQ(builds, std::vector<int>{1});

    // Entering the active scene loads it again and remembers it as the previous one.
    SceneMaster::EnterScene(GameScene::Game);
    engine.Step(kFrame);
    EXPECT_EQ(SceneMaster::PreviousSceneIndex(), GameScene::Game);
    EXPECT_EQ(builds, (std::vector<int>{1, 1}));
}

TEST_F(SceneMasterTest, PreviousAndReload) {
    SceneMaster::EnterScene(GameScene::Game);
    engine.Step(kFrame);
    SceneMaster::EnterScene(GameScene::NoWifi);
    engine.Step(kFrame);
    // The record follows each move: Game after Loading, NoWifi after Game, then Game after NoWifi.
    // Going back therefore leaves NoWifi as the previous scene.
    SceneMaster::PreviousScene();  // back to the game
    engine.Step(kFrame);
    EXPECT_TRUE(SceneMaster::CompareScene(GameScene::Game));
    EXPECT_EQ(SceneMaster::PreviousSceneIndex(), GameScene::NoWifi);

    // A reload keeps the record of where the player came from.
    SceneMaster::ReloadScene();
    EXPECT_TRUE(SceneMaster::LevelLoading());
    engine.Step(kFrame);
    EXPECT_FALSE(SceneMaster::LevelLoading());
    EXPECT_EQ(SceneMaster::PreviousSceneIndex(), GameScene::NoWifi);
    // The last 1 is the reload, which builds the scene again without touching the record.
    EXPECT_EQ(builds, (std::vector<int>{1, 2, 1, 1}));
}

TEST_F(SceneMasterTest, ParamsAreReplacedWhole) {
    EXPECT_TRUE(SceneMaster::Params().empty());
    SceneMaster::SetSceneParams({"a", "b"});
    EXPECT_EQ(SceneMaster::Params(), (std::vector<std::string>{"a", "b"}));
    // A shorter list is used on purpose: appending or overwriting item by item would leave "b"
    // behind.
    SceneMaster::SetSceneParams({"c"});
    EXPECT_EQ(SceneMaster::Params(), std::vector<std::string>{"c"});
    SceneMaster::ResetParams();
    EXPECT_TRUE(SceneMaster::Params().empty());
}

// State lives with the engine: a new engine starts clean.
TEST(SceneMasterEngineTest, ANewEngineStartsWithAFreshRecord) {
    {
        Engine first;
        first.RegisterScene(1, "Game", nullptr);
        SceneMaster::SetSceneParams({"x"});
        // No step follows, so the engine is destroyed with this load still pending, and neither it
        // nor the params may reach the next engine.
        SceneMaster::EnterScene(GameScene::Game);
        EXPECT_TRUE(SceneMaster::LevelLoading());
    }
    Engine second;
    EXPECT_FALSE(SceneMaster::LevelLoading());
    EXPECT_TRUE(SceneMaster::Params().empty());
}

}  // namespace
