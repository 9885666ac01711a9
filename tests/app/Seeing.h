#pragma once

// How a player sees two colours side by side: the contrast of their relative luminances, for full colour vision
// and for the three colour-vision deficiencies, simulated with the severity-1 matrices of Machado, Oliveira and
// Fernandes (2009) applied in linear light.

#include "ClientFixture.h"
#include "engine/gfx/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

namespace tessera::app::testing
{

struct Vision
{
    const char* name;
    std::array<float, 9> matrix; // rows, on linear red, green and blue
};

inline constexpr Vision kVisions[] = {
    {"full colour vision", {1, 0, 0, 0, 1, 0, 0, 0, 1}},
    {"protanopia",
     {0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f, 0.099216f, -0.003882f, -0.048116f, 1.051998f}},
    {"deuteranopia",
     {0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f, 0.047413f, -0.011820f, 0.042940f, 0.968881f}},
    {"tritanopia",
     {1.255528f, -0.076749f, -0.178779f, -0.078411f, 0.930809f, 0.147602f, 0.004733f, 0.691367f, 0.303900f}},
};

inline float LinearOf(int byte)
{
    float c = static_cast<float>(byte) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

inline float LuminanceAs(const Vision& vision, Rgb colour)
{
    const float linear[3] = {LinearOf(colour.r), LinearOf(colour.g), LinearOf(colour.b)};
    const float weights[3] = {0.2126f, 0.7152f, 0.0722f};
    float luminance = 0;
    for (int row = 0; row < 3; ++row)
    {
        const float* m = &vision.matrix[static_cast<std::size_t>(row) * 3];
        float seen = m[0] * linear[0] + m[1] * linear[1] + m[2] * linear[2];
        luminance += weights[row] * std::clamp(seen, 0.0f, 1.0f);
    }
    return luminance;
}

inline float ContrastAs(const Vision& vision, Rgb a, Rgb b)
{
    float la = LuminanceAs(vision, a);
    float lb = LuminanceAs(vision, b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// The lowest contrast of the two colours over every kind of vision.
inline float WorstContrast(Rgb a, Rgb b)
{
    float worst = 21;
    for (const Vision& vision : kVisions)
    {
        worst = std::min(worst, ContrastAs(vision, a, b));
    }
    return worst;
}

// With TESSERA_LOOK_DIR set, the picture is saved there as NAME.png, for a person to look at what a test saw.
inline void KeepForLooking(const Picture& picture, const std::string& name)
{
    const char* folder = std::getenv("TESSERA_LOOK_DIR");
    if (folder == nullptr)
    {
        return;
    }
    Bitmap image{picture.Width(), picture.Height(), {}};
    for (int y = picture.Height() - 1; y >= 0; --y)
    {
        for (int x = 0; x < picture.Width(); ++x)
        {
            Rgb c = picture.At(x, y);
            image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                                 static_cast<std::uint8_t>(c.b), 255});
        }
    }
    EncodePng(image, std::string(folder) + "/" + name + ".png");
}

} // namespace tessera::app::testing
