/*
 * Moves a body back and forth by running a timer over one stroke, easing it into a fraction and
 * turning that into a target point. ReadAuthored must come before OnCreate, which fixes the ends
 * of a straight stroke in world space. Traps steer a running mover through its stroke time, timer
 * and direction.
 */
#include "traps/MovingObject.h"

#include "platform/engine/CurvedPath.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFastestStroke = 0.5f;
constexpr int kTopSpeedLevel = 10;
constexpr int kRailLinePoints = 48;
constexpr Color kRailColor{0.3f, 0.32f, 0.38f, 1};

// An object counts as inside itself.
bool IsInside(const GameObject& object, const GameObject& ancestor) {
    for (const GameObject* node = &object; node; node = node->Parent()) {
        if (node == &ancestor) return true;
    }
    return false;
}

}  // namespace

float MovingObject::StrokeTime(float maxTime, int level) {
    const float topLog = std::log(static_cast<float>(kTopSpeedLevel + 1));  // ln 11 = 2.3978953
    // Level 0 adds nothing, since ln 1 = 0, and level 10 takes off exactly maxTime - 0.5. For
    // maxTime 3, level 3 gives 3 - 2.5 × 1.386 / 2.398, about 1.55 s.
    return maxTime + std::log(static_cast<float>(level + 1)) * ((maxTime - kFastestStroke) / -topLog);
}

void MovingObject::ReadAuthored(const DataReader& data, GameObject& railParent) {
    moveRange = data.Float("moveRange", moveRange);
    if (!(moveRange > 0)) data.Fail("moveRange", "must be above 0");
    startInvert = data.Bool("startInvert", startInvert);
    if (data.Has("rail")) ReadRail(data, railParent);
    // Comes last, as it depends on the range and on whether a rail was read.
    FitTrack();
}

void MovingObject::ReadRail(const DataReader& data, GameObject& railParent) {
    std::vector<Vec3> points = data.Vector3List("rail");
    // Neighbouring curves share an anchor, so each one after the first adds three points: 7 points
    // make two curves.
    if (points.size() < 4 || (points.size() - 1) % 3 != 0) {
        data.Fail("rail", "needs 4, 7, 10... points: anchor, control, control, anchor, ...");
    }
    PathHolder& holder = GetEngine().CreateObject("Rail", &railParent).AddComponent<PathHolder>();
    holder.path = CurvedPath(std::move(points));
    pathSystem = &holder;
    moveOnCurve = true;
}

void MovingObject::FitTrack() {
    GameObject* groove = track.Get();
    if (moveOnCurve && pathSystem) {
        if (groove) groove->SetActive(false);
        LineRenderer* line = pathSystem->Owner().GetComponent<LineRenderer>();
        if (!line) line = &pathSystem->Owner().AddComponent<LineRenderer>();
        // Emptied first, so that fitting again does not append a second line to the first.
        line->positions.clear();
        // Both ends are included, which makes 49 points for 48 pieces.
        for (int i = 0; i <= kRailLinePoints; ++i) {
            line->positions.push_back(pathSystem->WorldPointAtFraction(static_cast<float>(i) / kRailLinePoints));
        }
        line->startColor = line->endColor = kRailColor;
        line->width = 0.2f;
        return;
    }
    if (!groove) return;
    Transform& transform = groove->GetTransform();
    const Vec3 scale = transform.LocalScale();
    // Only x is stretched: range 3 and margin 1 give a scale of 8.
    transform.SetLocalScale({2 * (moveRange + trackMargin), scale.y, scale.z});
}

void MovingObject::OnCreate() {
    const Transform& transform = GetTransform();
    centerPos = transform.Position();
    // Taken once, so later changes to moveRange or to the object's rotation do not shift the ends.
    leftPos = centerPos - transform.Right() * moveRange;
    rightPos = centerPos + transform.Right() * moveRange;
    // movingToEnd starts false, so a timer of 0 begins at the right end, or the rail's far end. A
    // full timer puts the first step at the opposite end and turns the stroke round there.
    timer = startInvert ? moveTime : 0;
    // A rail inside the moved hierarchy would travel with the blade; lift it out so it stays put.
    if (PathHolder* rail = pathSystem.Get(); rail && IsInside(rail->Owner(), Owner())) {
        rail->Owner().SetParent(Owner().Parent());
    }
}

void MovingObject::FixedUpdate() {
    timer += Clock().DeltaTime();
    // Clamped because the last step, or a time set by a sync, can run past the stroke.
    const float t = std::clamp(timer / moveTime, 0.0f, 1.0f);
    // Smoothstep: a quarter of the time covers about 0.16 of the way, half the time covers half.
    const float s = t * t * (3 - 2 * t);
    if (Rigidbody* body = rb.Get()) body->MovePosition(TargetAt(s));
    if (timer >= moveTime) {
        timer = 0;  // the overshoot of the last step is dropped
        movingToEnd = !movingToEnd;
    }
}

Vec3 MovingObject::TargetAt(float s) const {
    if (moveOnCurve && pathSystem) {
        // The way back runs the same rail with the fraction mirrored, so easing is alike in both
        // directions.
        return pathSystem->WorldPointAtFraction(movingToEnd ? s : 1 - s, EndOfPath::Reverse);
    }
    return movingToEnd ? Lerp(leftPos, rightPos, s) : Lerp(rightPos, leftPos, s);
}
