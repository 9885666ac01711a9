#pragma once

// Signed distance functions of 2D shapes, negative inside, written with the few vector helpers they need so that they
// read like the shader code they once were. The game evaluates them once, when it is built, into distance atlases.

#include <algorithm>
#include <cmath>

namespace tessera::gfx::shape
{

inline constexpr float kPi = 3.14159265f;

struct V2
{
    float x = 0;
    float y = 0;

    constexpr V2 operator+(V2 o) const { return {x + o.x, y + o.y}; }
    constexpr V2 operator-(V2 o) const { return {x - o.x, y - o.y}; }
    constexpr V2 operator*(V2 o) const { return {x * o.x, y * o.y}; }
    constexpr V2 operator/(V2 o) const { return {x / o.x, y / o.y}; }
    constexpr V2 operator+(float s) const { return {x + s, y + s}; }
    constexpr V2 operator-(float s) const { return {x - s, y - s}; }
    constexpr V2 operator*(float s) const { return {x * s, y * s}; }
    constexpr V2 operator/(float s) const { return {x / s, y / s}; }
    constexpr V2 operator-() const { return {-x, -y}; }
    V2& operator-=(V2 o) { return *this = *this - o; }
};

constexpr V2 operator*(float s, V2 v)
{
    return v * s;
}

inline float Dot(V2 a, V2 b)
{
    return a.x * b.x + a.y * b.y;
}
inline float Length(V2 v)
{
    return std::sqrt(Dot(v, v));
}
inline V2 Abs(V2 v)
{
    return {std::abs(v.x), std::abs(v.y)};
}
inline V2 Max(V2 v, float m)
{
    return {std::max(v.x, m), std::max(v.y, m)};
}
inline V2 Min(V2 a, V2 b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y)};
}
inline float Clamp(float v, float lo, float hi)
{
    return std::min(std::max(v, lo), hi);
}
// As the shading language's sign: zero at zero.
inline float Sign(float v)
{
    return static_cast<float>((v > 0.0f) - (v < 0.0f));
}
// As the shading language's mod: the result takes the divisor's sign.
inline float Mod(float v, float m)
{
    return v - m * std::floor(v / m);
}

float SdCircle(V2 p, float r);
float SdBox(V2 p, V2 halfSize, float r);
float SdSegment(V2 p, V2 a, V2 b);
float SdTriangle(V2 p, V2 p0, V2 p1, V2 p2);
float SdRhombus(V2 p, V2 b);
// Five-pointed star, one point up; r outer radius, rf inner/outer ratio.
float SdStar5(V2 p, float r, float rf);
// Heart standing on its tip at the origin, about 1.2 tall.
float SdHeart(V2 p);
// Plus sign: arms of half length b.x and half width b.y.
float SdCross(V2 p, V2 b);
// Arc of radius ra and half thickness rb, symmetric about +y, spanning +-aperture radians.
float SdArc(V2 p, float aperture, float ra, float rb);
V2 Rotate(V2 p, float radians);

} // namespace tessera::gfx::shape
