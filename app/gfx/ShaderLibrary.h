#pragma once

// GLSL ES 3.00 snippets shared by the 3D and 2D programs: colour-space helpers and the signed distance functions
// the programs evaluate per pixel. Distances are negative inside a shape; shapes are drawn by turning distance into
// coverage, which keeps edges anti-aliased at any size. Icons and symbols are not evaluated here: their distances
// are baked into atlases when the game is built (ShapeMath.h).

namespace tessera::gfx::glsl
{

inline constexpr const char* kHeader = R"(#version 300 es
precision highp float;
precision highp int;
)";

// Colours arrive as sRGB (what designers pick). Lighting and gradients are computed in linear light and
// converted back before writing, so shading falls off the way the eye expects. The canvas converts its gradients'
// colours on the CPU, with the same gamma.
#define TESSERA_GAMMA 2.2
#define TESSERA_GLSL_NUMBER(x) TESSERA_GLSL_TEXT(x)
#define TESSERA_GLSL_TEXT(x) #x
inline constexpr float kGamma = static_cast<float>(TESSERA_GAMMA);
inline constexpr const char* kColour = "\nconst float kGamma = " TESSERA_GLSL_NUMBER(TESSERA_GAMMA) ";"
                                                                                                    R"(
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
#undef TESSERA_GLSL_TEXT
#undef TESSERA_GLSL_NUMBER
#undef TESSERA_GAMMA

inline constexpr const char* kShapes = R"(
const float kPi = 3.14159265;

float SdBox(vec2 p, vec2 halfSize, float r)
{
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

// Clockwise angle from 12 o'clock in [0, 2pi): the direction progress sweeps fill in.
float ClockAngle(vec2 p)
{
    float a = atan(p.x, p.y);
    return a < 0.0 ? a + 2.0 * kPi : a;
}
)";

} // namespace tessera::gfx::glsl
