#include "GameSceneFixture.h"

#include "app/AutoPlayer.h"

namespace {

class AutoPlayTest : public GameSceneFixture {};

TEST_F(AutoPlayTest, ScriptedPlayerFinishesStageOneFromANewSave) {
    StartGame({}, true, 11);
    AutoPlayer* player = nullptr;
    for (std::size_t i = 0; i < engine->CurrentScene().RootCount() && !player; ++i) {
        player = engine->CurrentScene().Root(i).GetComponent<AutoPlayer>();
    }
    ASSERT_NE(player, nullptr);
    std::vector<std::string> lines;
    player->print = [&](const std::string& line) { lines.push_back(line); };

    const BigAmount target = Controller()->LevelData()->targetMoney;
    while (!player->TargetReached() && engine->Clock().gameTime < 1200) engine->Step(1.0f / 30);
    ASSERT_TRUE(player->TargetReached()) << "after " << engine->Clock().gameTime << " s: " << DataManager::ToJson(Data());
    EXPECT_LT(engine->Clock().gameTime, 600) << "stage 1 should take minutes, not ten";
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().find("bought enemies upgrade"), std::string::npos) << lines.front();
    EXPECT_NE(lines.back().find("target"), std::string::npos) << lines.back();

    // Taps kept the periodic save going; one last save holds the final state.
    ASSERT_TRUE(DataManager::Save());
    const GameData saved = DataManager::Load();
    EXPECT_EQ(saved.Stage, 1);
    EXPECT_FALSE(saved.TotalMoney < target);
    EXPECT_GT(saved.EnemyLevel, 1);
    EXPECT_EQ(DataManager::ToJson(saved), DataManager::ToJson(Data()));
}

TEST_F(AutoPlayTest, SameSeedSameRun) {
    auto run = [&] {
        StartGame({}, true, 5);
        RunSeconds(60, 1.0f / 30);
        return DataManager::ToJson(Data());
    };
    const std::string first = run();
    EXPECT_EQ(run(), first);
}

}  // namespace
