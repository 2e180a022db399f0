/*
 * Derives world position, rotation and scale by recursing through the parents, and turns world
 * values back into the local fields that are stored. The setters undo the parent's part and leave
 * the parent as it is, while LookAt builds a world rotation and hands it to SetRotation. A root
 * has no parent, so its local and world values are the same.
 */
#include "platform/engine/Transform.h"

#include "platform/engine/GameObject.h"

Transform* Transform::Parent() const {
    GameObject* parent = owner.Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

Vec3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(localPosition) : localPosition;
}

Quat Transform::Rotation() const {
    const Transform* parent = Parent();
    return parent ? (parent->Rotation() * localRotation).Normalized() : localRotation;
}

Vec3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    return parent ? ::Scale(parent->LossyScale(), localScale) : localScale;
}

void Transform::SetPosition(Vec3 world) {
    const Transform* parent = Parent();
    // For an unrotated parent at x = 10 with scale 2, world x = 14 is stored as (14 - 10) / 2 = 2.
    localPosition = parent ? parent->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(Quat world) {
    const Transform* parent = Parent();
    // Rotation() multiplies parent by local, so the parent's inverse has to stand on the left
    // here.
    localRotation = (parent ? parent->Rotation().Inverse() * world : world).Normalized();
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    return Position() + Rotation() * ::Scale(LossyScale(), local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Vec3 scale = LossyScale();
    const Vec3 unrotated = Rotation().Inverse() * (world - Position());
    // An axis scaled to 0 cannot be undone; it yields 0 instead of an infinity or NaN.
    auto safeDivide = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDivide(unrotated.x, scale.x), safeDivide(unrotated.y, scale.y), safeDivide(unrotated.z, scale.z)};
}

void Transform::LookAt(Vec3 worldTarget, Vec3 up) {
    const Vec3 forward = (worldTarget - Position()).Normalized();
    // A target at this very position gives no direction, so the rotation is left alone.
    if (forward.SquaredLength() == 0) return;
    Vec3 right = Cross(up, forward).Normalized();
    // `up` lies along the view direction, so the cross product vanishes and a fixed right axis
    // stands in.
    if (right.SquaredLength() == 0) right = Vec3::Right();
    const Vec3 trueUp = Cross(forward, right);
    // Rotation matrix columns right, up, forward to quaternion.
    const float m00 = right.x, m01 = trueUp.x, m02 = forward.x;
    const float m10 = right.y, m11 = trueUp.y, m12 = forward.y;
    const float m20 = right.z, m21 = trueUp.z, m22 = forward.z;
    Quat q;
    // Each branch works out the largest quaternion component first, which keeps the divisor `s`
    // well away from 0. No rotation has trace 3, so s = 4 and w = 1; a half turn about y has trace
    // -1, takes the m11 branch with s = 4 and gets y = 1.
    const float trace = m00 + m11 + m22;
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    SetRotation(q);
}
