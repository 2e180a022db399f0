/*
 * Derives the camera's matrices and projects world points through them.
 */
#include "platform/render/Camera.h"

#include "platform/engine/Transform.h"

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    return ::ViewMatrix(t.Position(), t.Rotation());
}

Mat4 Camera::ProjectionMatrix() const { return PerspectiveMatrix(fieldOfView, aspect, nearClip, farClip); }

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec4 clip = ViewProjectionMatrix().Transform(world);
    // Dividing by a w near 0 would blow up, so the centre stands in.
    if (std::abs(clip.w) < 1e-6f) return {0.5f, 0.5f, 0};
    // Clip y runs up, picture y down: y/w = 1 gives 0.
    return {(clip.x / clip.w) * 0.5f + 0.5f, 0.5f - (clip.y / clip.w) * 0.5f, clip.w};
}
