#include "app/LaneCamera.h"

#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/LevelController.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyManager.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ui/UiTypes.h"
#include "ui/HudLayout.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {
// Lane points sit on the floor; most traps reach about this high above them.
constexpr float kTrapHeight = 1.5f;

Vec2 Clamp(Vec2 value, Vec2 low, Vec2 high) {
    // A range narrower than the view holds its middle.
    auto axis = [](float v, float lo, float hi) { return lo <= hi ? std::clamp(v, lo, hi) : (lo + hi) * 0.5f; };
    return {axis(value.x, low.x, high.x), axis(value.y, low.y, high.y)};
}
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
void LaneCamera::OnEnable() {
    placedFrame = -1;
    FitIfChanged();
}

void LaneCamera::Start() {
    fittedLevel.Reset();
    FitIfChanged();
}

void LaneCamera::LateUpdate() {
    // A frame skipped while enabled went undrawn: nobody saw the camera lag behind.
    const bool resumed = placedFrame >= 0 && Clock().frameCount != placedFrame + 1;
    placedFrame = Clock().frameCount;
    FitIfChanged();
    if (!following || !camera) return;
    const float step = Clock().unscaledFrameTime;
    const float pull = followTime > 0 && !resumed ? 1 - std::exp(-step / followTime) : 1;
    follow.aim = follow.aim + (FollowTarget() - follow.aim) * pull;
    PlaceFollowing(*camera);
}

void LaneCamera::FitIfChanged() {
    if (!camera) camera = Owner().GetComponent<Camera>();
    Camera* view = camera.Get();
    GameController* controller = GameManager::HasInstance() ? GameManager::Instance().GameController() : nullptr;
    LevelController* level = controller ? controller->Level.Get() : nullptr;
    if (!view || !level) return;
    if (fittedLevel == &level->Owner() && fittedAspect == view->aspect && fittedFieldOfView == view->fieldOfView) return;
    FitLane(*view, *level);
}

void LaneCamera::FitLane(Camera& view, LevelController& level) {
    GameObject& root = level.Owner();
    const GameObject* spawn = root.Find("EnemySpawnPoint");
    const GameObject* finish = root.Find("Finish");
    if (!spawn || !finish) return;
    // The lane's points: the spawn, a steering volume at every bend, the finish.
    std::vector<Vec3> lane{spawn->GetTransform().Position()};
    for (int i = 1;; ++i) {
        const GameObject* bend = root.Find(fmt::format("Direction_{}", i));
        if (!bend) break;
        lane.push_back(bend->GetTransform().Position());
    }
    lane.push_back(finish->GetTransform().Position());
    floor = lane.front().y;
    for (Vec3& point : lane) point.y = floor;

    const Vec3 run = spawn->GetTransform().Forward();
    const Vec3 facing = faceTheBlobs ? -run : run;
    yaw = std::atan2(facing.x, facing.z) * kRadToDeg;
    // Wide margins across the picture, where traps stand beside the lane; slimmer ones up and down it.
    const Quat turn = Quat::Euler({0, yaw, 0});
    const Vec3 across = turn * Vec3::Right() * sideMargin;
    const Vec3 along = turn * Vec3::Forward() * endMargin;
    corners.clear();
    for (const Vec3 p : lane) {
        for (const Vec3 offset : {across + along, across - along, along - across, -across - along}) {
            for (const float y : {floor, floor + kTrapHeight}) corners.push_back({p.x + offset.x, y, p.z + offset.z});
        }
    }
    // Every slot, on or not yet, so buying a trap never moves the picture.
    for (const Ref<TrapController>& trap : level.traps) {
        if (!trap) continue;
        const Vec3 at = trap->GetTransform().Position();
        for (const float y : {floor, floor + kTrapHeight}) corners.push_back({at.x, y, at.z});
    }

    // The HUD keeps its size on the reference canvas, which is as tall as the picture's shape makes it.
    const HudBands bands = LaneClearBands();
    const float canvasHeight = UiCanvas::kReferenceWidth / view.aspect;
    topBand = bands.top / canvasHeight;
    bottomBand = bands.bottom / canvasHeight;

    const CameraPlacement placement = Fit(corners, yaw, pitch, view.fieldOfView, view.aspect, topBand, bottomBand, sideBand);
    const float tanV = std::tan(view.fieldOfView * kDegToRad * 0.5f);
    const Vec3 forward = placement.rotation * Vec3::Forward();
    float farthest = 0;
    for (const Vec3 p : lane) farthest = std::max(farthest, Dot(p - placement.position, forward));
    const float logicalHeight = kLogicalWidth / view.aspect;
    // How tall the smallest blob shows at the lane's far end.
    const float smallest = farthest > 0 ? kBlobHeight * logicalHeight / (2 * tanV * farthest) : minBlobHeight;

    const bool refollow = following && fittedLevel == &root;
    following = smallest < minBlobHeight;
    view.GetTransform().SetRotation(placement.rotation);
    if (following) {
        const Vec2 aim = follow.aim;
        PrepareFollow(view, corners, lane.front());
        if (refollow) follow.aim = aim;
        follow.aim = Clamp(follow.aim, follow.low, follow.high);
        PlaceFollowing(view);
    } else {
        view.GetTransform().SetPosition(placement.position);
        PlaceBackdrop(view);
    }
    fittedLevel = &root;
    fittedAspect = view.aspect;
    fittedFieldOfView = view.fieldOfView;
}

void LaneCamera::PrepareFollow(const Camera& view, std::span<const Vec3> points, Vec3 start) {
    const Quat rotation = Quat::Euler({pitch, yaw, 0});
    follow.across = rotation * Vec3::Right();
    follow.ahead = Quat::Euler({0, yaw, 0}) * Vec3::Forward();
    const float tanV = std::tan(view.fieldOfView * kDegToRad * 0.5f);
    const float tanH = tanV * view.aspect;
    const float sinP = std::sin(pitch * kDegToRad);
    const float cosP = std::cos(pitch * kDegToRad);
    // Picture heights as tangents: the free window's top and bottom edges and its middle.
    const float top = tanV * (1 - 2 * topBand);
    const float bottom = -tanV * (1 - 2 * bottomBand);
    const float middle = (top + bottom) * 0.5f;
    // The floor under the top edge is as deep as a readable blob may be; that sets the height.
    const float deepest = kBlobHeight * (kLogicalWidth / view.aspect) / (2 * tanV * minBlobHeight);
    follow.height = deepest * std::max(sinP - top * cosP, 0.05f);
    // A ray at tangent t meets the floor `depth` ahead of the camera, `ground` along the floor.
    auto depth = [&](float t) { return follow.height / std::max(sinP - t * cosP, 0.05f); };
    auto ground = [&](float t) { return depth(t) * (cosP + t * sinP); };
    follow.lookAhead = ground(middle);
    follow.nearGround = ground(bottom);
    follow.farGround = ground(top);
    follow.halfWidth = depth(middle) * tanH * (1 - 2 * sideBand);

    Vec2 low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 high{-low.x, -low.y};
    for (const Vec3 p : points) {
        const Vec2 at{Dot(p, follow.across), Dot(p, follow.ahead)};
        low = {std::min(low.x, at.x), std::min(low.y, at.y)};
        high = {std::max(high.x, at.x), std::max(high.y, at.y)};
    }
    // Aim points whose view stays inside the lane's extent.
    follow.low = {low.x + follow.halfWidth, low.y + (follow.lookAhead - follow.nearGround)};
    follow.high = {high.x - follow.halfWidth, high.y - (follow.farGround - follow.lookAhead)};
    follow.aim = {Dot(start, follow.across), Dot(start, follow.ahead)};
}

// The middle of the blobs on the lane; the spawn while there are none.
Vec2 LaneCamera::FollowTarget() const {
    Vec3 sum;
    int count = 0;
    if (EnemyManager* spawner = GameManager::HasInstance() ? GameManager::Instance().EnemyManager() : nullptr) {
        for (const Enemy* enemy : spawner->activeEnemies) {
            if (!enemy || !enemy->Owner().ActiveInHierarchy()) continue;
            sum += enemy->GetTransform().Position();
            ++count;
        }
        if (count == 0) sum = spawner->SpawnPoint(), count = 1;
    }
    if (count == 0) return follow.aim;
    const Vec3 middle = sum / static_cast<float>(count);
    return Clamp({Dot(middle, follow.across), Dot(middle, follow.ahead)}, follow.low, follow.high);
}

void LaneCamera::PlaceFollowing(Camera& view) {
    const Vec3 ground = follow.across * follow.aim.x + follow.ahead * follow.aim.y;
    const Vec3 eye = Vec3{ground.x, floor + follow.height, ground.z} - follow.ahead * follow.lookAhead;
    view.GetTransform().SetPosition(eye);
    PlaceBackdrop(view);
}

void LaneCamera::PlaceBackdrop(const Camera& view) {
    GameObject* card = backdrop.Get();
    if (!card) return;
    const Transform& eye = view.GetTransform();
    const Vec3 facing = Quat::Euler({0, yaw, 0}) * Vec3::Forward();
    float farEnd = -std::numeric_limits<float>::max();
    for (const Vec3 corner : corners) farEnd = std::max(farEnd, Dot(corner - eye.Position(), facing));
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
