// The tile colours must stay apart for every player: each pair of the ten colours, each colour and the board,
// and the drop highlight against both, at least 20 CIE76 Delta E apart with normal colour vision and with
// protanopia, deuteranopia and tritanopia simulated by Machado, Oliveira and Fernandes' matrices (severity 1,
// applied to linear RGB). The figures come from the designer's data file itself.

#include "scene/GameData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace tessera
{
namespace
{

constexpr double kLeastDeltaE = 20;

using Matrix = std::array<std::array<double, 3>, 3>;

struct Vision
{
    const char* name;
    Matrix simulation;
};

const std::array<Vision, 4> kVisions = {{
    {"normal vision", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
}};

struct Lab
{
    double l = 0;
    double a = 0;
    double b = 0;
};

double ToLinear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// sRGB seen through `vision`, in CIE L*a*b* (D65 white).
Lab LabOf(Color colour, const Vision& vision)
{
    std::array<double, 3> rgb{ToLinear(colour.r), ToLinear(colour.g), ToLinear(colour.b)};
    std::array<double, 3> seen{};
    for (int i = 0; i < 3; ++i)
    {
        double sum = 0;
        for (int j = 0; j < 3; ++j)
        {
            sum += vision.simulation[i][j] * rgb[j];
        }
        seen[i] = std::clamp(sum, 0.0, 1.0);
    }
    double x = (0.4124564 * seen[0] + 0.3575761 * seen[1] + 0.1804375 * seen[2]) / 0.95047;
    double y = 0.2126729 * seen[0] + 0.7151522 * seen[1] + 0.0721750 * seen[2];
    double z = (0.0193339 * seen[0] + 0.1191920 * seen[1] + 0.9503041 * seen[2]) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double DeltaE(Color first, Color second, const Vision& vision)
{
    Lab p = LabOf(first, vision);
    Lab q = LabOf(second, vision);
    return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

void ExpectApart(Color first, const std::string& firstName, Color second, const std::string& secondName)
{
    for (const Vision& vision : kVisions)
    {
        EXPECT_GE(DeltaE(first, second, vision), kLeastDeltaE)
            << firstName << " and " << secondName << " under " << vision.name;
    }
}

TEST(Palette, TheColourScienceMatchesKnownValues)
{
    Lab white = LabOf({1, 1, 1, 1}, kVisions[0]);
    EXPECT_NEAR(white.l, 100, 1e-3);
    EXPECT_NEAR(white.a, 0, 1e-3);
    EXPECT_NEAR(LabOf({1, 0, 0, 1}, kVisions[0]).l, 53.24, 0.01);
    // Red and green are far apart for most players and close for a deuteranope.
    Color red{0.85f, 0.25f, 0.2f, 1};
    Color green{0.35f, 0.55f, 0.15f, 1};
    EXPECT_GT(DeltaE(red, green, kVisions[0]), 50);
    EXPECT_LT(DeltaE(red, green, kVisions[2]), 20);
}

TEST(Palette, TileColoursStayApartFromEachOtherAndTheBoardForEveryColourVision)
{
    GameData data = LoadGameData(DefaultDataFolder());
    ASSERT_EQ(data.tileColors.size(), 10u);
    for (std::size_t i = 0; i < data.tileColors.size(); ++i)
    {
        std::string name = "colour " + std::to_string(i);
        ExpectApart(data.tileColors[i], name, data.groundColor, "the board");
        for (std::size_t j = i + 1; j < data.tileColors.size(); ++j)
        {
            ExpectApart(data.tileColors[i], name, data.tileColors[j], "colour " + std::to_string(j));
        }
    }
}

TEST(Palette, TheDropHighlightStandsOutFromTheBoardAndEveryTileColour)
{
    GameData data = LoadGameData(DefaultDataFolder());
    ExpectApart(data.selectedGroundColor, "the highlight", data.groundColor, "the board");
    for (std::size_t i = 0; i < data.tileColors.size(); ++i)
    {
        ExpectApart(data.selectedGroundColor, "the highlight", data.tileColors[i], "colour " + std::to_string(i));
    }
}

} // namespace
} // namespace tessera
