#include "GameSceneFixture.h"

#include "app/LaneCamera.h"
#include "platform/render/Camera.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace {

class LaneCameraTest : public GameSceneFixture {
protected:
    Camera* View() const {
        GameObject* object = engine->FindObject("MainCamera");
        return object ? object->GetComponent<Camera>() : nullptr;
    }

    // The spawn, every bend and the finish, on the floor where blobs walk (the steering volumes
    // stand above it).
    std::vector<Vec3> LanePoints() const {
        GameObject& level = Controller()->Level->Owner();
        const Vec3 spawn = level.Find("EnemySpawnPoint")->GetTransform().Position();
        std::vector<Vec3> points{spawn};
        auto onFloor = [&](const GameObject* object) {
            const Vec3 p = object->GetTransform().Position();
            points.push_back({p.x, spawn.y, p.z});
        };
        for (int i = 1; GameObject* bend = level.Find(fmt::format("Direction_{}", i)); ++i) onFloor(bend);
        onFloor(level.Find("Finish"));
        return points;
    }

    // Every lane point shows between the HUD's bands; returns how much of the free height and width
    // the lane spans.
    Vec2 CheckFramed(const Camera& view, const LaneCamera& rig) const {
        float left = 1, right = 0, top = 1, bottom = 0;
        for (const Vec3 point : LanePoints()) {
            const Vec3 v = view.WorldToViewportPoint(point);
            EXPECT_GT(v.z, 0) << "in front of the camera";
            EXPECT_GE(v.x, rig.sideBand - 1e-3f);
            EXPECT_LE(v.x, 1 - rig.sideBand + 1e-3f);
            EXPECT_GE(v.y, rig.topBand - 1e-3f);
            EXPECT_LE(v.y, 1 - rig.bottomBand + 1e-3f);
            left = std::min(left, v.x);
            right = std::max(right, v.x);
            top = std::min(top, v.y);
            bottom = std::max(bottom, v.y);
        }
        return {(right - left) / (1 - 2 * rig.sideBand), (bottom - top) / (1 - rig.topBand - rig.bottomBand)};
    }
};

TEST_F(LaneCameraTest, WholeLaneFitsThePortraitPictureOnEveryLevel) {
    for (int stage = 1; stage <= LevelData::kLevelCount; ++stage) {
        SCOPED_TRACE(fmt::format("stage {}", stage));
        StartGame([stage](GameData& data) { data.Stage = stage; });
        const Camera* view = View();
        ASSERT_NE(view, nullptr);
        const LaneCamera* rig = view->Owner().GetComponent<LaneCamera>();
        ASSERT_NE(rig, nullptr);
        const Vec2 span = CheckFramed(*view, *rig);
        EXPECT_GT(std::max(span.x, span.y), 0.6f) << "as close as the lane allows, not lost in the distance";

        const Vec3 forward = view->GetTransform().Forward();
        EXPECT_NEAR(std::asin(-forward.y) * kRadToDeg, rig->pitch, 0.1f);
        const Vec3 run = Controller()->Level->Owner().Find("EnemySpawnPoint")->GetTransform().Forward();
        EXPECT_LT(Dot(Vec3{forward.x, 0, forward.z}.Normalized(), run), -0.99f) << "blobs run at the camera, eyes first";
    }
}

// The card stands beyond the lane's far end and reaches past the top of the picture, so the lane ends
// at the level's sky and hills.
TEST_F(LaneCameraTest, BackdropFillsThePictureAboveTheLane) {
    for (const int stage : {1, 11, 25}) {
        SCOPED_TRACE(fmt::format("stage {}", stage));
        StartGame([stage](GameData& data) { data.Stage = stage; });
        const Camera* view = View();
        const Transform& card = engine->FindObject("Backdrop")->GetTransform();
        const Vec3 up = card.Rotation() * Vec3::Forward();  // a Plane's picture runs up its +Z
        const Vec3 facing = card.Rotation() * Vec3::Up();
        const Vec3 ahead = view->GetTransform().Forward();
        EXPECT_LT(Dot(facing, Vec3{ahead.x, 0, ahead.z}.Normalized()), -0.99f) << "faces the camera";
        EXPECT_GT(up.y, 0.99f) << "stands upright";
        const float height = card.LossyScale().z;
        const Vec3 foot = view->WorldToViewportPoint(card.Position() - up * (height / 2));
        const Vec3 head = view->WorldToViewportPoint(card.Position() + up * (height / 2));
        EXPECT_LT(head.y, 0) << "reaches past the top of the picture";
        EXPECT_GT(foot.y, 0) << "and its foot shows";
        for (const Vec3 point : LanePoints()) {
            const Vec3 v = view->WorldToViewportPoint(point);
            EXPECT_GT(v.y, foot.y) << "every lane point shows below the card's foot";
            EXPECT_LT(v.z, foot.z) << "in front of it";
        }
    }
}

TEST_F(LaneCameraTest, SpawnShowsAboveTheFinishOnAStraightLane) {
    StartGame();
    GameObject& level = Controller()->Level->Owner();
    const Vec3 spawn = View()->WorldToViewportPoint(level.Find("EnemySpawnPoint")->GetTransform().Position());
    const Vec3 finish = View()->WorldToViewportPoint(level.Find("Finish")->GetTransform().Position());
    EXPECT_LT(spawn.y, 0.5f);
    EXPECT_GT(finish.y, 0.5f);
    EXPECT_NEAR(spawn.x, finish.x, 0.02f);
}

TEST_F(LaneCameraTest, RefitsWhenThePictureChangesShape) {
    StartGame([](GameData& data) { data.Stage = 5; });
    Camera* view = View();
    const Vec3 before = view->GetTransform().Position();
    view->aspect = 16.0f / 9.0f;  // the window turned landscape
    engine->Step(kFrame);
    EXPECT_GT(Distance(view->GetTransform().Position(), before), 0.5f);
    CheckFramed(*view, *view->Owner().GetComponent<LaneCamera>());
}

}  // namespace
