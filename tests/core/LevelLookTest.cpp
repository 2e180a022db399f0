#include "GameSceneFixture.h"

#include "platform/render/MeshRenderer.h"

#include <fmt/format.h>

#include <set>
#include <string>
#include <tuple>

namespace {

class LevelLookTest : public GameSceneFixture {
protected:
    Color ColourOf(const char* name) const {
        const GameObject* object = Controller()->Level->Owner().Find(name);
        EXPECT_NE(object, nullptr) << name;
        const MeshRenderer* mesh = object ? object->GetComponent<MeshRenderer>() : nullptr;
        return mesh && mesh->material ? mesh->material->color : Color{};
    }
};

// Every level has its own ground, lane and wall colours, and no backdrop is seen on two levels in a
// row; the lane stays lighter than its walls so the blobs' path reads at a glance.
TEST_F(LevelLookTest, EachLevelHasItsOwnColoursAndNeighboursNeverShareABackdrop) {
    std::set<std::tuple<float, float, float, float, float, float, float, float, float>> palettes;
    std::string lastBackdrop;
    for (int stage = 1; stage <= LevelData::kLevelCount; ++stage) {
        SCOPED_TRACE(fmt::format("stage {}", stage));
        StartGame([stage](GameData& data) { data.Stage = stage; });
        const Color ground = ColourOf("Ground");
        const Color floor = ColourOf("Lane/Segment_0/Floor");
        const Color walls = ColourOf("Lane/Segment_0/BorderLeft");
        palettes.insert({ground.r, ground.g, ground.b, floor.r, floor.g, floor.b, walls.r, walls.g, walls.b});
        EXPECT_GT(floor.r + floor.g + floor.b, walls.r + walls.g + walls.b + 0.3f);
        const std::string backdrop = Controller()->LevelData()->background;
        EXPECT_NE(backdrop, lastBackdrop);
        lastBackdrop = backdrop;
    }
    EXPECT_EQ(palettes.size(), static_cast<std::size_t>(LevelData::kLevelCount));
}

}  // namespace
