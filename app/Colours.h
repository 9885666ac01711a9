#pragma once

// Small colour operations the client's looks are made of (pressed buttons, disabled controls, backdrops).

#include "engine/Math.h"

namespace tessera::app
{

inline Color Mix(Color a, Color b, float t)
{
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// Towards white (t > 0) or black (t < 0), keeping alpha.
inline Color Shade(Color c, float t)
{
    Color target = t >= 0 ? Color{1, 1, 1, c.a} : Color{0, 0, 0, c.a};
    return Mix(c, target, t >= 0 ? t : -t);
}

inline Color Desaturate(Color c, float amount)
{
    float grey = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    return Mix(c, {grey, grey, grey, c.a}, amount);
}

inline Color WithAlpha(Color c, float alpha)
{
    return {c.r, c.g, c.b, alpha};
}

} // namespace tessera::app
