#include "GameSceneFixture.h"

#include "app/LaneCamera.h"
#include "platform/render/Camera.h"
#include "platform/render/ui/UiTypes.h"
#include "ui/HudLayout.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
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

    std::vector<Vec3> SlotPoints() const {
        std::vector<Vec3> points;
        for (const Ref<TrapController>& trap : Controller()->Level->traps) points.push_back(trap->GetTransform().Position());
        return points;
    }

    bool InFreeWindow(const LaneCamera& rig, Vec3 viewport) const {
        return viewport.z > 0 && viewport.x >= rig.sideBand - 1e-3f && viewport.x <= 1 - rig.sideBand + 1e-3f &&
               viewport.y >= rig.TopBand() - 1e-3f && viewport.y <= 1 - rig.BottomBand() + 1e-3f;
    }

    // How tall the smallest blob shows at `depth` in the 540-wide logical screen.
    static float BlobHeightAt(const Camera& view, float depth) {
        const float tanV = std::tan(view.fieldOfView * kDegToRad * 0.5f);
        return LaneCamera::kBlobHeight * (LaneCamera::kLogicalWidth / view.aspect) / (2 * tanV * depth);
    }

    // Every lane point and trap slot shows between the HUD's bands; returns how much of the free
    // height and width the lane spans.
    Vec2 CheckFramed(const Camera& view, const LaneCamera& rig) const {
        float left = 1, right = 0, top = 1, bottom = 0;
        for (const Vec3 slot : SlotPoints()) EXPECT_TRUE(InFreeWindow(rig, view.WorldToViewportPoint(slot))) << "a trap slot";
        for (const Vec3 point : LanePoints()) {
            const Vec3 v = view.WorldToViewportPoint(point);
            EXPECT_GT(v.z, 0) << "in front of the camera";
            EXPECT_GE(v.x, rig.sideBand - 1e-3f);
            EXPECT_LE(v.x, 1 - rig.sideBand + 1e-3f);
            EXPECT_GE(v.y, rig.TopBand() - 1e-3f);
            EXPECT_LE(v.y, 1 - rig.BottomBand() + 1e-3f);
            left = std::min(left, v.x);
            right = std::max(right, v.x);
            top = std::min(top, v.y);
            bottom = std::max(bottom, v.y);
        }
        return {(right - left) / (1 - 2 * rig.sideBand), (bottom - top) / (1 - rig.TopBand() - rig.BottomBand())};
    }
};

// Short lanes show whole; long ones are followed at a scale where every blob in view stays readable.
TEST_F(LaneCameraTest, EveryLevelIsFramedWithReadableBlobs) {
    int whole = 0;
    for (int stage = 1; stage <= LevelData::kLevelCount; ++stage) {
        SCOPED_TRACE(fmt::format("stage {}", stage));
        StartGame([stage](GameData& data) { data.Stage = stage; });
        const Camera* view = View();
        ASSERT_NE(view, nullptr);
        const LaneCamera* rig = view->Owner().GetComponent<LaneCamera>();
        ASSERT_NE(rig, nullptr);
        EXPECT_NEAR(rig->TopBand() * UiCanvas::kReferenceWidth / view->aspect, LaneClearBands().top, 0.5f);
        for (const Vec3 point : LanePoints()) {
            const Vec3 v = view->WorldToViewportPoint(point);
            if (InFreeWindow(*rig, v)) {
                EXPECT_GE(BlobHeightAt(*view, v.z), rig->minBlobHeight - 0.05f) << "a blob in view";
            }
        }
        if (!rig->IsFollowing()) {
            ++whole;
            const Vec2 span = CheckFramed(*view, *rig);
            EXPECT_GT(std::max(span.x, span.y), 0.6f) << "as close as the lane allows, not lost in the distance";
        } else {
            const Vec3 spawn = view->WorldToViewportPoint(LanePoints().front());
            EXPECT_TRUE(InFreeWindow(*rig, spawn)) << "a followed lane starts at its spawn";
        }

        const Vec3 forward = view->GetTransform().Forward();
        EXPECT_NEAR(std::asin(-forward.y) * kRadToDeg, rig->pitch, 0.1f);
        const Vec3 run = Controller()->Level->Owner().Find("EnemySpawnPoint")->GetTransform().Forward();
        EXPECT_LT(Dot(Vec3{forward.x, 0, forward.z}.Normalized(), run), -0.99f) << "blobs run at the camera, eyes first";
    }
    EXPECT_GT(whole, 0) << "the first levels show whole";
}

// Blobs moved to the finish pull the camera after them, a little each frame, until the finish shows;
// it never looks past the lane's end.
TEST_F(LaneCameraTest, FollowsTheBlobsSmoothlyToTheFinish) {
    StartGame([](GameData& data) { data.Stage = 25; });
    RunSeconds(2);
    Camera& view = *View();
    const LaneCamera& rig = *view.Owner().GetComponent<LaneCamera>();
    ASSERT_TRUE(rig.IsFollowing());
    const Vec3 finish = LanePoints().back();
    const Vec3 before = view.WorldToViewportPoint(finish);
    EXPECT_FALSE(InFreeWindow(rig, before)) << "the finish is far down the lane at first: " << before.x << ", " << before.y;

    engine->SetTimeScale(0);  // blobs stand where they are put; the camera still moves
    for (Enemy* enemy : Spawner()->activeEnemies) enemy->GetTransform().SetPosition(finish);
    for (int i = 0; i < 3; ++i) ASSERT_NE(Spawner()->DupeEnemy(Spawner()->Presets()[0], finish, 0), nullptr);
    Vec3 last = view.GetTransform().Position();
    float longestStep = 0;
    for (int frame = 0; frame < 240; ++frame) {
        engine->Step(kFrame);
        const Vec3 now = view.GetTransform().Position();
        longestStep = std::max(longestStep, Distance(now, last));
        last = now;
    }
    EXPECT_LT(longestStep, 2.0f) << "eases, never jumps";
    const Vec3 seen = view.WorldToViewportPoint(finish);
    EXPECT_TRUE(InFreeWindow(rig, seen)) << "the finish shows";
    EXPECT_GT(seen.y, 0.6f) << "near the bottom: nothing past the lane's end is framed";
}

// Undrawn frames leave the camera where it was; the first drawn one frames the blobs where they are
// now, as a camera that never eases would, and from then on it eases again.
TEST_F(LaneCameraTest, AfterUndrawnFramesTheFirstDrawnOneFramesTheBlobsAtOnce) {
    StartGame([](GameData& data) { data.Stage = 25; });
    RunSeconds(2);
    Camera& view = *View();
    LaneCamera& rig = *view.Owner().GetComponent<LaneCamera>();
    ASSERT_TRUE(rig.IsFollowing());
    engine->SetTimeScale(0);
    const Vec3 finish = LanePoints().back();
    for (Enemy* enemy : Spawner()->activeEnemies) enemy->GetTransform().SetPosition(finish);
    for (int i = 0; i < 3; ++i) ASSERT_NE(Spawner()->DupeEnemy(Spawner()->Presets()[0], finish, 0), nullptr);

    const Vec3 seen = view.GetTransform().Position();
    engine->SetFramesDrawn(false);
    engine->Run(30, kFrame);
    EXPECT_EQ(view.GetTransform().Position(), seen) << "nobody looks";

    engine->SetFramesDrawn(true);
    engine->Step(kFrame);
    const Vec3 resumed = view.GetTransform().Position();
    const float easing = rig.followTime;
    rig.followTime = 0;  // a camera that is always where the blobs are
    engine->Step(kFrame);
    EXPECT_LT(Distance(view.GetTransform().Position(), resumed), 1e-4f);
    EXPECT_GT(Distance(resumed, seen), 2.0f) << "the blobs are far from where the camera was";

    rig.followTime = easing;
    for (Enemy* enemy : Spawner()->activeEnemies) enemy->GetTransform().SetPosition(LanePoints().front());
    engine->Step(kFrame);
    EXPECT_LT(Distance(view.GetTransform().Position(), resumed), 2.0f) << "drawn frames ease again";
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
    view->aspect = 9.0f / 19.5f;  // a taller phone-shaped window
    engine->Step(kFrame);
    EXPECT_GT(Distance(view->GetTransform().Position(), before), 0.5f);
    const LaneCamera& rig = *view->Owner().GetComponent<LaneCamera>();
    EXPECT_NEAR(rig.TopBand() * UiCanvas::kReferenceWidth / view->aspect, LaneClearBands().top, 0.5f);
    if (!rig.IsFollowing()) CheckFramed(*view, rig);
}

}  // namespace
