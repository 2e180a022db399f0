/*
 * Supplies the vector, quaternion and colour arithmetic used for positions, rotations and tints,
 * as plain values with no shared state. Up is +Y, forward +Z and right +X, and a positive turn
 * about Up carries forward towards right. Rotations are built by AngleAxis or Euler, chained with
 * the quaternion product and applied with Quat * Vec3. That path assumes unit quaternions: neither
 * the product nor the rotation renormalizes, so a long chain needs Normalized() against rounding
 * drift.
 */
#pragma once
#include <algorithm>
#include <cmath>

// Small value types for positions, rotations and colours. Angles at the API are in degrees.

struct Vec2 {
    float x = 0, y = 0;

    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(Vec2 a, Vec2 b) = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }

    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vec3 operator*(float s, Vec3 a) { return a * s; }
    friend constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    // Exact comparison of each component, with no tolerance: results of different calculations may
    // differ by rounding.
    friend constexpr bool operator==(Vec3 a, Vec3 b) = default;
    Vec3& operator+=(Vec3 b) { return *this = *this + b; }
    Vec3& operator-=(Vec3 b) { return *this = *this - b; }
    Vec3& operator*=(float s) { return *this = *this * s; }

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    float SquaredLength() const { return x * x + y * y + z * z; }
    // A vector of length 1e-6 or less gives zero instead of being divided by almost nothing, so
    // callers must expect a result that is not of unit length.
    Vec3 Normalized() const {
        const float len = Length();
        return len > 1e-6f ? *this / len : Vec3{};
    }
};

constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// `t` is not clamped, here or in the overloads for float and Color: Lerp(2, 6, 1.5) gives 8.
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

// Unit quaternion. Euler angles are applied Z, then X, then Y (roll, pitch, yaw), the usual order for
// a Y-up world.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }

    // The axis may have any length above the Normalized() limit. The half angle is needed because
    // rotating a vector applies the quaternion twice: 90 degrees about Up gives (0, 0.707, 0,
    // 0.707).
    static Quat AngleAxis(float degrees, Vec3 axis) {
        const Vec3 n = axis.Normalized();
        const float half = degrees * kDegToRad * 0.5f;
        const float s = std::sin(half);
        return {n.x * s, n.y * s, n.z * s, std::cos(half)};
    }

    // In a product the right factor acts first, so the roll about Z stands last.
    static Quat Euler(Vec3 degrees) {
        return AngleAxis(degrees.y, Vec3::Up()) * AngleAxis(degrees.x, Vec3::Right()) *
               AngleAxis(degrees.z, Vec3::Forward());
    }

    friend Quat operator*(Quat a, Quat b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }

    // Equals q * v * Inverse(q) for a unit q, at the cost of two cross products. With 90 degrees
    // about Up, (0, 0, 1) becomes (1, 0, 0).
    friend Vec3 operator*(Quat q, Vec3 v) {
        const Vec3 u{q.x, q.y, q.z};
        const Vec3 t = 2.0f * Cross(u, v);
        return v + q.w * t + Cross(u, t);
    }

    // q and -q are the same rotation but compare unequal here.
    friend constexpr bool operator==(Quat a, Quat b) = default;

    // The conjugate, which is the inverse only at unit length.
    Quat Inverse() const { return {-x, -y, -z, w}; }

    Quat Normalized() const {
        const float len = std::sqrt(x * x + y * y + z * z + w * w);
        return len > 1e-9f ? Quat{x / len, y / len, z / len, w / len} : Identity();
    }

    // Euler angles in degrees, each in [0, 360), the inverse of Euler().
    Vec3 EulerAngles() const {
        // Rounding can push the sine just past 1, where asin would return not-a-number.
        const float sinPitch = std::clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
        Vec3 e;
        // Near straight up or down (beyond about 89.2 degrees) yaw and roll turn about the same
        // axis and cannot be told apart, so roll is set to 0 and yaw takes the whole turn.
        if (std::abs(sinPitch) > 0.9999f) {
            e.x = std::copysign(90.0f, sinPitch);
            e.y = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRadToDeg;
            e.z = 0;
        } else {
            // asin covers only -90 to 90, so a steeper pitch comes back as an equal rotation in
            // other numbers: Euler({120, 0, 0}) reads as (60, 180, 180).
            e.x = std::asin(sinPitch) * kRadToDeg;
            e.y = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
            e.z = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * kRadToDeg;
        }
        // fmod keeps the sign, so -30 needs the extra turn to become 330.
        auto wrap = [](float a) { a = std::fmod(a, 360.0f); return a < 0 ? a + 360.0f : a; };
        return {wrap(e.x), wrap(e.y), wrap(e.z)};
    }
};

inline float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

inline Quat Slerp(Quat a, Quat b, float t) {
    float cosTheta = Dot(a, b);
    // Negating b keeps its rotation but makes the blend take the shorter way round.
    if (cosTheta < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    // For nearly equal rotations sin(theta) approaches 0 and the divisions below lose precision; a
    // straight blend, brought back to unit length, is close enough.
    if (cosTheta > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .Normalized();
    }
    const float theta = std::acos(cosTheta);
    const float sa = std::sin((1 - t) * theta) / std::sin(theta);
    const float sb = std::sin(t * theta) / std::sin(theta);
    return {a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb};
}

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    friend constexpr bool operator==(Color a, Color b) = default;
};

constexpr Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
