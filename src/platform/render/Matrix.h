#pragma once
#include "platform/engine/Math.h"

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

// A 4x4 matrix stored column by column, the layout OpenGL uniforms take.
//
// Eye space follows the world's handedness: x right, y up, z forward (distance in front of the
// camera), so nothing is mirrored between the world and the picture.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& At(int row, int column) { return m[column * 4 + row]; }
    float At(int row, int column) const { return m[column * 4 + row]; }

    friend Mat4 operator*(const Mat4& a, const Mat4& b) {
        Mat4 r;
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 4; ++row) {
                float sum = 0;
                for (int k = 0; k < 4; ++k) sum += a.At(row, k) * b.At(k, column);
                r.At(row, column) = sum;
            }
        }
        return r;
    }

    Vec4 Transform(Vec3 p) const {
        return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
                At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
                At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3),
                At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3)};
    }
};

// World to eye space for a camera at `eye` turned by `rotation` (it looks along its rotated +Z).
inline Mat4 ViewMatrix(Vec3 eye, Quat rotation) {
    const Vec3 right = rotation * Vec3::Right();
    const Vec3 up = rotation * Vec3::Up();
    const Vec3 forward = rotation * Vec3::Forward();
    Mat4 v;
    const Vec3 rows[3] = {right, up, forward};
    for (int row = 0; row < 3; ++row) {
        v.At(row, 0) = rows[row].x;
        v.At(row, 1) = rows[row].y;
        v.At(row, 2) = rows[row].z;
        v.At(row, 3) = -Dot(rows[row], eye);
    }
    return v;
}

// Eye space (z forward) to clip space: `near` maps to depth -1 and `far` to +1.
inline Mat4 PerspectiveMatrix(float verticalFovDegrees, float aspect, float nearClip, float farClip) {
    const float f = 1.0f / std::tan(verticalFovDegrees * kDegToRad * 0.5f);
    Mat4 p;
    p.At(0, 0) = f / aspect;
    p.At(1, 1) = f;
    p.At(2, 2) = (farClip + nearClip) / (farClip - nearClip);
    p.At(2, 3) = -2 * farClip * nearClip / (farClip - nearClip);
    p.At(3, 2) = 1;
    p.At(3, 3) = 0;
    return p;
}
