/*
 * Plain value types for vectors, colours and 4x4 matrices, with the small inline helpers that work
 * on them. Points are column vectors: a matrix stands to the left of what it transforms, so in a *
 * b the transform b is applied first. Angles are passed in degrees and turned into radians by
 * kDegToRad just before the trigonometry.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace tessera
{

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;

struct Vec2
{
    float x = 0;
    float y = 0;
};

struct Vec3
{
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    // Exact, component by component: -0 equals 0, and a vector holding a NaN differs even from
    // itself.
    constexpr bool operator==(const Vec3&) const = default;
};

inline float Dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(Vec3 v)
{
    return std::sqrt(Dot(v, v));
}
inline float Distance(Vec3 a, Vec3 b)
{
    return Length(a - b);
}
inline Vec3 Normalize(Vec3 v)
{
    float len = Length(v);
    // A zero vector has no direction and comes back as zero, which avoids dividing by zero.
    return len > 0 ? v / len : Vec3{};
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float t)
{
    // t is not clamped: 0 gives a, 1 gives b, and 1.5 goes half the distance past b.
    return a + (b - a) * t;
}
inline float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}
inline float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

struct Vec4
{
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;
};

struct Color
{
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    constexpr bool operator==(const Color&) const = default;
};

// Column-major 4x4 matrix (m[column * 4 + row]), as OpenGL expects it.
struct Mat4
{
    // Starts as the identity, so a builder need only set the entries that differ from it.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // For example At(0, 3), the x translation, is m[12].
    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }

    static Mat4 Identity() { return {}; }
    static Mat4 Translation(Vec3 t);
    static Mat4 Scale(Vec3 s);
    // Euler angles in degrees, applied in the order z, then x, then y (as scene rotations are).
    static Mat4 RotationEuler(Vec3 degrees);
    static Mat4 Trs(Vec3 t, Vec3 eulerDegrees, Vec3 s);
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
    static Mat4 Orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
    static Mat4 LookAt(Vec3 eye, Vec3 target, Vec3 up);

    Mat4 operator*(const Mat4& o) const;
    Vec4 operator*(Vec4 v) const;
    Vec3 TransformPoint(Vec3 p) const;
    Vec3 TransformVector(Vec3 v) const;
    Mat4 Inverse() const;
};

} // namespace tessera
