#include "GameSceneFixture.h"

#include "platform/engine/CurvedPath.h"
#include "platform/render/LineRenderer.h"
#include "traps/LaneBounds.h"
#include "traps/MovingObject.h"

#include <fmt/format.h>

namespace {

class LevelRailTest : public GameSceneFixture {};

// Levels are authored in their own frame and turned when built; the rails drawn for curved strokes
// must come along and lie on the lane floor, as must every trap slot's stroke on them.
TEST_F(LevelRailTest, EveryRailLiesOnTheLaneItServes) {
    int rails = 0;
    for (int stage = 1; stage <= LevelData::kLevelCount; ++stage) {
        SCOPED_TRACE(fmt::format("stage {}", stage));
        StartGame([stage](GameData& data) { data.Stage = stage; });
        GameObject& level = Controller()->Level->Owner();
        const LaneBounds* lane = LaneBounds::Find(*engine);
        ASSERT_NE(lane, nullptr);
        std::vector<MovingObject*> sliders;
        level.GetComponentsInChildren(sliders, true);
        for (const MovingObject* slider : sliders) {
            const PathHolder* rail = slider->pathSystem.Get();
            if (!rail) continue;
            const LineRenderer* line = rail->Owner().GetComponent<LineRenderer>();
            ASSERT_NE(line, nullptr);
            ++rails;
            for (const Vec3 point : line->positions) {
                EXPECT_TRUE(lane->Contains(point)) << fmt::format("{}: {:.2f}, {:.2f}", slider->Owner().Name(), point.x, point.z);
                EXPECT_LT(Distance(point, rail->WorldPointAtFraction(0)), 6) << "drawn where the slider runs";
            }
        }
    }
    EXPECT_GT(rails, 0);
}

}  // namespace
