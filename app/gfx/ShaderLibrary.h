#pragma once

// GLSL ES 3.00 snippets shared by the 3D and 2D programs: colour-space helpers and signed distance functions.
// Distances are negative inside a shape; shapes are drawn by turning distance into coverage, which keeps
// edges anti-aliased at any size without textures.

namespace tessera::gfx::glsl
{

inline constexpr const char* kHeader = R"(#version 300 es
precision highp float;
precision highp int;
)";

// Colours arrive as sRGB (what designers pick). Lighting and gradients are computed in linear light and
// converted back before writing, so shading falls off the way the eye expects.
inline constexpr const char* kColour = R"(
const float kGamma = 2.2;
vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(kGamma)); }
// The way back runs for every pixel drawn, where a software renderer's pow is a logarithm and an exponential per
// channel. A polynomial in the fourth root (two square roots) follows c^(1/2.2) to a tenth of an 8-bit level.
vec3 ToSrgb(vec3 c)
{
    vec3 q = sqrt(sqrt(clamp(c, 0.0, 1.0)));
    return q * (0.0334534 + q * (1.2410467 + q * (-0.4152628 + q * 0.1411911)));
}
float Luminance(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }
)";

inline constexpr const char* kShapes = R"(
const float kPi = 3.14159265;

float SdCircle(vec2 p, float r) { return length(p) - r; }

float SdBox(vec2 p, vec2 halfSize, float r)
{
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

float SdSegment(vec2 p, vec2 a, vec2 b)
{
    vec2 pa = p - a;
    vec2 ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h);
}

float SdTriangle(vec2 p, vec2 p0, vec2 p1, vec2 p2)
{
    vec2 e0 = p1 - p0;
    vec2 e1 = p2 - p1;
    vec2 e2 = p0 - p2;
    vec2 v0 = p - p0;
    vec2 v1 = p - p1;
    vec2 v2 = p - p2;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}

float SdRhombus(vec2 p, vec2 b)
{
    p = abs(p);
    vec2 q = b - 2.0 * p;
    float h = clamp((q.x * b.x - q.y * b.y) / dot(b, b), -1.0, 1.0);
    float d = length(p - 0.5 * b * vec2(1.0 - h, 1.0 + h));
    return d * sign(p.x * b.y + p.y * b.x - b.x * b.y);
}

// Five-pointed star, one point up; r outer radius, rf inner/outer ratio.
float SdStar5(vec2 p, float r, float rf)
{
    const vec2 k1 = vec2(0.809016994, -0.587785252);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}

// Flat-topped hexagon with inner radius r.
float SdHexagon(vec2 p, float r)
{
    const vec3 k = vec3(-0.866025404, 0.5, 0.577350269);
    p = abs(p);
    p -= 2.0 * min(dot(k.xy, p), 0.0) * k.xy;
    p -= vec2(clamp(p.x, -k.z * r, k.z * r), r);
    return length(p) * sign(p.y);
}

// Heart standing on its tip at the origin, about 1.2 tall.
float SdHeart(vec2 p)
{
    p.x = abs(p.x);
    if (p.y + p.x > 1.0)
    {
        return length(p - vec2(0.25, 0.75)) - 0.35355339;
    }
    vec2 a = p - vec2(0.0, 1.0);
    vec2 b = p - 0.5 * max(p.x + p.y, 0.0);
    return sqrt(min(dot(a, a), dot(b, b))) * sign(p.x - p.y);
}

// Plus sign: arms of half length b.x and half width b.y.
float SdCross(vec2 p, vec2 b)
{
    p = abs(p);
    p = (p.y > p.x) ? p.yx : p.xy;
    vec2 q = p - b;
    float k = max(q.y, q.x);
    vec2 w = (k > 0.0) ? q : vec2(b.y - p.x, -k);
    return sign(k) * length(max(w, 0.0));
}

// Arc of radius ra and half thickness rb, symmetric about +y, spanning +-aperture radians.
float SdArc(vec2 p, float aperture, float ra, float rb)
{
    vec2 sc = vec2(sin(aperture), cos(aperture));
    p.x = abs(p.x);
    return ((sc.y * p.x > sc.x * p.y) ? length(p - sc * ra) : abs(length(p) - ra)) - rb;
}

vec2 Rotate(vec2 p, float radians)
{
    float c = cos(radians);
    float s = sin(radians);
    return vec2(c * p.x - s * p.y, s * p.x + c * p.y);
}

// Clockwise angle from 12 o'clock in [0, 2pi): the direction progress sweeps fill in.
float ClockAngle(vec2 p)
{
    float a = atan(p.x, p.y);
    return a < 0.0 ? a + 2.0 * kPi : a;
}

// The ten tile symbols, sized to fit a unit circle, y up: circle, square, triangle, diamond, star, plus, ring,
// heart, bars and crescent. Chosen to differ in silhouette, not only in detail, so they stay apart at 20 pixels
// and without colour (a hexagon was too close to the circle at that size).
float SymbolSdf(int symbol, vec2 p)
{
    switch (symbol)
    {
    case 0: return SdCircle(p, 0.66);
    case 1: return SdBox(p, vec2(0.7), 0.04);
    case 2: return SdTriangle(p, vec2(-0.9, -0.68), vec2(0.9, -0.68), vec2(0.0, 0.9)) - 0.04;
    case 3: return SdRhombus(p, vec2(0.68, 0.98));
    case 4: return SdStar5(p + vec2(0.0, 0.08), 1.02, 0.45) - 0.02;
    case 5: return SdCross(p, vec2(0.9, 0.28)) - 0.04;
    case 6: return abs(SdCircle(p, 0.66)) - 0.2;
    case 7: return SdHeart(p * 0.62 + vec2(0.0, 0.56)) / 0.62;
    case 8:
    {
        vec2 q = vec2(p.x, p.y - 0.58 * clamp(floor(p.y / 0.58 + 0.5), -1.0, 1.0));
        return SdBox(q, vec2(0.84, 0.15), 0.07);
    }
    case 10:
    {
        // The padlock of a locked cell: a shackle over a body with a keyhole, larger than a tile's symbol.
        vec2 q = p * 0.62;
        float body = max(SdBox(q - vec2(0.0, -0.32), vec2(0.66, 0.46), 0.12), -SdCircle(q - vec2(0.0, -0.3), 0.13));
        return min(body, SdArc(q - vec2(0.0, 0.14), 1.5707963, 0.4, 0.11)) / 0.62;
    }
    default: return max(SdCircle(p, 0.86), -SdCircle(p - vec2(0.42, 0.3), 0.7));
    }
}
)";

} // namespace tessera::gfx::glsl
