// The distance atlases' texels: where each shape's cell sits, how a distance is stored, and that the atlases the
// game is built with are its shapes as they stand.

#include "app/gfx/DistanceAtlas.h"
#include "app/gfx/IconShapes.h"
#include "app/gfx/SymbolShapes.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessera::gfx
{
namespace
{

using shape::V2;

// Three shapes of 4 x 4 texels over 2 x 2 units: texel centres at -0.75, -0.25, 0.25 and 0.75 along each axis. The
// red distance is x shifted by a quarter per shape, the green one y, so each texel tells where it was sampled.
constexpr DistanceAtlasLayout kSmall{3, 4, 2.0f, 1.0f, true};

V2 Ramps(int shape, V2 p)
{
    return {p.x + 0.25f * static_cast<float>(shape), p.y};
}

TEST(DistanceTexels, CellsFillRowsFromTheBottomAndStoreTheirDistancesAtTexelCentres)
{
    ASSERT_EQ(kSmall.Columns(), 2);
    ASSERT_EQ(kSmall.Rows(), 2);
    const std::vector<std::uint8_t> texels = BakeDistanceTexels(kSmall, Ramps);
    ASSERT_EQ(texels.size(), 8u * 8u * 2u);
    const auto at = [&](int x, int y, int channel) { return static_cast<int>(texels[(y * 8 + x) * 2 + channel]); };
    struct Probe
    {
        int x, y; // texel, from the atlas' first row
        int red;  // 255 * (0.5 - d / 2), rounded and clamped
        int green;
    };
    const Probe probes[] = {
        {0, 0, 223, 223}, // shape 0 at (-0.75, -0.75): its first row is the bottom of the shape
        {3, 0, 32, 223},  // shape 0 at (0.75, -0.75)
        {1, 3, 159, 32},  // shape 0 at (-0.25, 0.75)
        {4, 0, 191, 223}, // shape 1 beside it, shifted by a quarter
        {1, 4, 96, 223},  // shape 2 in the second row: (-0.25 + 0.5, -0.75)
        {3, 7, 0, 32},    // shape 2 at 0.75 + 0.5, clamped outside the range
    };
    for (const Probe& p : probes)
    {
        EXPECT_EQ(at(p.x, p.y, 0), p.red) << "texel " << p.x << ", " << p.y;
        EXPECT_EQ(at(p.x, p.y, 1), p.green) << "texel " << p.x << ", " << p.y;
    }
    for (int y = 4; y < 8; ++y)
    {
        for (int x = 4; x < 8; ++x)
        {
            EXPECT_EQ(at(x, y, 0) + at(x, y, 1), 0) << "the unused cell stays empty at " << x << ", " << y;
        }
    }
}

TEST(DistanceTexels, OneChannelKeepsOnlyTheFirstDistance)
{
    const DistanceAtlasLayout layout{1, 4, 2.0f, 1.0f, false};
    const std::vector<std::uint8_t> texels = BakeDistanceTexels(layout, Ramps);
    ASSERT_EQ(texels.size(), 16u);
    EXPECT_EQ(texels[1], 159) << "the second texel of the first row, not the green of the first";
}

TEST(DistanceTexels, PackingKeepsEachRowsStepsFromTheRowBeforeAndUnpacksToTheSameTexels)
{
    constexpr std::size_t kRowBytes = 8 * 2;
    const std::vector<std::uint8_t> texels = BakeDistanceTexels(kSmall, Ramps);
    const std::vector<std::uint8_t> packed = PackDistanceTexels(kSmall, texels);
    EXPECT_TRUE(std::equal(texels.begin(), texels.begin() + kRowBytes, packed.begin())) << "the first row as it is";
    EXPECT_EQ(packed[kRowBytes], 0) << "red does not change from row to row";
    EXPECT_EQ(packed[kRowBytes + 1], static_cast<std::uint8_t>(texels[kRowBytes + 1] - texels[1]))
        << "green after the green of the row before";
    EXPECT_EQ(UnpackDistanceTexels(kSmall, packed), texels);
}

TEST(DistanceTexels, TheGameIsBuiltWithItsShapesAsTheyStand)
{
    EXPECT_TRUE(std::ranges::equal(UnpackDistanceTexels(kIconLayout, kPackedIconTexels),
                                   BakeDistanceTexels(kIconLayout, IconShape)));
    EXPECT_TRUE(std::ranges::equal(UnpackDistanceTexels(kSymbolLayout, kPackedSymbolTexels),
                                   BakeDistanceTexels(kSymbolLayout, SymbolShape)));
}

TEST(DistanceTexels, AnAtlasThatDoesNotFillItsLayoutIsRefusedByName)
{
    const std::vector<std::uint8_t> tooFew(kSmall.TexelBytes() - 1);
    const DistanceAtlasLayout noShapes{0, 4, 2.0f, 1.0f, false};
    for (const auto& [layout, bytes] : {std::pair{kSmall, tooFew}, std::pair{noShapes, std::vector<std::uint8_t>{}}})
    {
        std::string error;
        EXPECT_FALSE(DistanceAtlas::FromPacked("test shapes", layout, bytes, error).Valid());
        EXPECT_NE(error.find("test shapes"), std::string::npos) << error;
    }
}

} // namespace
} // namespace tessera::gfx
