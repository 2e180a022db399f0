#include "app/LaneCamera.h"

#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/LevelController.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {
// Lane points sit on the floor; most traps reach about this high above them.
constexpr float kTrapHeight = 1.5f;
}  // namespace

CameraPlacement LaneCamera::Fit(std::span<const Vec3> points, float yawDegrees, float pitchDegrees, float fieldOfView,
                                float aspect, float topBand, float bottomBand, float sideBand) {
    const Quat rotation = Quat::Euler({pitchDegrees, yawDegrees, 0});
    if (points.empty()) return {{}, rotation};
    const Vec3 right = rotation * Vec3::Right();
    const Vec3 up = rotation * Vec3::Up();
    const Vec3 forward = rotation * Vec3::Forward();
    Vec3 origin;
    for (const Vec3 p : points) origin += p;
    origin = origin / static_cast<float>(points.size());

    // A point at (x, y, z) from the origin in the camera's axes shows inside the allowed window when
    // low <= (x - shift) / (z + distance) <= high on each picture axis. The least distance that lets
    // one shift satisfy every point, per axis, is (max(x - high z) - min(x - low z)) / (high - low).
    const float tanV = std::tan(fieldOfView * kDegToRad * 0.5f);
    const float tanH = tanV * aspect;
    struct Axis {
        float low, high;
        float most = -std::numeric_limits<float>::max();   // max(x - high z)
        float least = std::numeric_limits<float>::max();  // min(x - low z)
    };
    Axis across{tanH * (-1 + 2 * sideBand), tanH * (1 - 2 * sideBand)};
    Axis upward{tanV * (-1 + 2 * bottomBand), tanV * (1 - 2 * topBand)};
    for (const Vec3 p : points) {
        const Vec3 d = p - origin;
        const float z = Dot(d, forward);
        for (auto [axis, x] : {std::pair{&across, Dot(d, right)}, std::pair{&upward, Dot(d, up)}}) {
            axis->most = std::max(axis->most, x - axis->high * z);
            axis->least = std::min(axis->least, x - axis->low * z);
        }
    }
    float distance = 0;
    for (const Axis* axis : {&across, &upward}) distance = std::max(distance, (axis->most - axis->least) / (axis->high - axis->low));
    // Centre each axis inside the range of shifts that works at that distance:
    // from most - high d to least - low d.
    auto shift = [distance](const Axis& axis) {
        return ((axis.most - axis.high * distance) + (axis.least - axis.low * distance)) * 0.5f;
    };
    return {origin + right * shift(across) + up * shift(upward) - forward * distance, rotation};
}

// At once, so the first frame is framed; again at Start, once every authored field is set.
void LaneCamera::OnEnable() { FitIfChanged(); }

void LaneCamera::Start() {
    fittedLevel.Reset();
    FitIfChanged();
}

void LaneCamera::LateUpdate() { FitIfChanged(); }

void LaneCamera::FitIfChanged() {
    if (!camera) camera = Owner().GetComponent<Camera>();
    Camera* view = camera.Get();
    GameController* controller = GameManager::HasInstance() ? GameManager::Instance().GameController() : nullptr;
    LevelController* level = controller ? controller->Level.Get() : nullptr;
    if (!view || !level) return;
    if (fittedLevel == &level->Owner() && fittedAspect == view->aspect && fittedFieldOfView == view->fieldOfView) return;
    FitLane(*view, level->Owner());
}

void LaneCamera::FitLane(Camera& view, GameObject& level) {
    const GameObject* spawn = level.Find("EnemySpawnPoint");
    const GameObject* finish = level.Find("Finish");
    if (!spawn || !finish) return;
    // The lane's points: the spawn, a steering volume at every bend, the finish.
    std::vector<Vec3> lane{spawn->GetTransform().Position()};
    for (int i = 1;; ++i) {
        const GameObject* bend = level.Find(fmt::format("Direction_{}", i));
        if (!bend) break;
        lane.push_back(bend->GetTransform().Position());
    }
    lane.push_back(finish->GetTransform().Position());

    const Vec3 run = spawn->GetTransform().Forward();
    const Vec3 facing = faceTheBlobs ? -run : run;
    const float floor = lane.front().y;
    const float yaw = std::atan2(facing.x, facing.z) * kRadToDeg;
    // Wide margins across the picture, where traps stand beside the lane; slimmer ones up and down it.
    const Quat turn = Quat::Euler({0, yaw, 0});
    const Vec3 across = turn * Vec3::Right() * sideMargin;
    const Vec3 along = turn * Vec3::Forward() * endMargin;
    std::vector<Vec3> corners;
    for (const Vec3 p : lane) {
        for (const Vec3 offset : {across + along, across - along, along - across, -across - along}) {
            for (const float y : {floor, floor + kTrapHeight}) corners.push_back({p.x + offset.x, y, p.z + offset.z});
        }
    }
    const CameraPlacement placement = Fit(corners, yaw, pitch, view.fieldOfView, view.aspect, topBand, bottomBand, sideBand);
    view.GetTransform().SetPosition(placement.position);
    view.GetTransform().SetRotation(placement.rotation);
    float farEnd = -std::numeric_limits<float>::max();
    for (const Vec3 corner : corners) farEnd = std::max(farEnd, Dot(corner - placement.position, facing));
    PlaceBackdrop(view, yaw, farEnd, floor);
    fittedLevel = &level;
    fittedAspect = view.aspect;
    fittedFieldOfView = view.fieldOfView;
}

void LaneCamera::PlaceBackdrop(const Camera& view, float yaw, float farEnd, float floor) {
    GameObject* card = backdrop.Get();
    if (!card) return;
    const Transform& eye = view.GetTransform();
    const Vec3 facing = Quat::Euler({0, yaw, 0}) * Vec3::Forward();
    const Vec3 base = Vec3{eye.Position().x, floor, eye.Position().z} + facing * farEnd;
    // Where the picture's top edge meets the card: the card shows from the ground up to there.
    const float tanV = std::tan(view.fieldOfView * kDegToRad * 0.5f);
    const Vec3 topRay = eye.Rotation() * Vec3{0, tanV, 1};
    const float along = Dot(topRay, facing);
    if (along <= 1e-4f) return;
    const float reach = Dot(base - eye.Position(), facing) / along;
    const float shown = std::max(eye.Position().y + topRay.y * reach - floor, 1.0f);
    // Its lower half of hills in view with sky above; wide enough for any window shape.
    const float height = shown * 1.8f;
    const float width = std::max(height * 2, reach * tanV * std::max(view.aspect, 1.0f) * 3);
    card->GetTransform().SetPosition(base + Vec3{0, height / 2, 0});
    card->GetTransform().SetRotation(Quat::Euler({-90, yaw, 0}));
    card->GetTransform().SetLocalScale({width, 1, height});
}
