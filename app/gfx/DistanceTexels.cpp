/*
 * Samples each shape's distance function into a grid of byte cells, and converts those bytes to
 * and from row-to-row steps that compress better. The three public functions share nothing but the
 * layout, which fixes the row length, so bytes must be unpacked with the layout they were packed
 * with. DistanceAtlas::FromPacked uploads the unpacked result as it is.
 */
#include "app/gfx/DistanceTexels.h"

#include <cmath>

namespace tessera::gfx
{

namespace
{

std::uint8_t Encode(float distance, float range)
{
    // The clamp keeps far distances from wrapping in the byte. At range 0.5 an edge gives 128,
    // 0.25 inside gives 191, and 0.5 or more outside gives 0.
    const float stored = shape::Clamp(0.5f - distance / (2.0f * range), 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(stored * 255.0f));
}

std::size_t RowBytes(const DistanceAtlasLayout& layout)
{
    return static_cast<std::size_t>(layout.Columns() * layout.cellTexels * layout.Channels());
}

} // namespace

std::vector<std::uint8_t> PackDistanceTexels(const DistanceAtlasLayout& layout, std::span<const std::uint8_t> texels)
{
    const std::size_t rowBytes = RowBytes(layout);
    std::vector<std::uint8_t> packed(texels.begin(), texels.end());
    for (std::size_t i = rowBytes; i < packed.size(); ++i)
    {
        // Subtracts from the untouched input, since the row before in `packed` already holds
        // steps. 10 below 250 becomes 16, and unpacking wraps 250 + 16 back to 10.
        packed[i] = static_cast<std::uint8_t>(texels[i] - texels[i - rowBytes]);
    }
    return packed;
}

std::vector<std::uint8_t> UnpackDistanceTexels(const DistanceAtlasLayout& layout, std::span<const std::uint8_t> packed)
{
    const std::size_t rowBytes = RowBytes(layout);
    std::vector<std::uint8_t> texels(packed.begin(), packed.end());
    // A row at a time, each byte independent of its neighbours, so that the compiler adds many at once: this runs
    // at every start.
    for (std::size_t row = rowBytes; row + rowBytes <= texels.size(); row += rowBytes)
    {
        // The row before must already be restored, so rows go in ascending order.
        std::uint8_t* const bytes = texels.data() + row;
        const std::uint8_t* const before = bytes - rowBytes;
        for (std::size_t i = 0; i < rowBytes; ++i)
        {
            bytes[i] = static_cast<std::uint8_t>(bytes[i] + before[i]);
        }
    }
    return texels;
}

std::vector<std::uint8_t> BakeDistanceTexels(const DistanceAtlasLayout& layout, ShapeDistances distances)
{
    const int columns = layout.Columns();
    const int width = columns * layout.cellTexels;
    const int channels = layout.Channels();
    std::vector<std::uint8_t> texels(layout.TexelBytes(), 0);
    const float unitsPerTexel = layout.cellUnits / static_cast<float>(layout.cellTexels);
    // Texel centres lie evenly about the shape's origin: 64 texels over 2.5 units run from about
    // -1.23 to 1.23.
    const auto along = [&](int texel)
    { return (static_cast<float>(texel) + 0.5f) * unitsPerTexel - 0.5f * layout.cellUnits; };
    for (int s = 0; s < layout.shapes; ++s)
    {
        // DistanceAtlas::Centre finds cells by the same division, so both must change together.
        const int left = (s % columns) * layout.cellTexels;
        const int bottom = (s / columns) * layout.cellTexels;
        for (int row = 0; row < layout.cellTexels; ++row)
        {
            for (int column = 0; column < layout.cellTexels; ++column)
            {
                const shape::V2 d = distances(s, {along(column), along(row)});
                const std::size_t at = (static_cast<std::size_t>(bottom + row) * static_cast<std::size_t>(width) +
                                        static_cast<std::size_t>(left + column)) *
                                       static_cast<std::size_t>(channels);
                texels[at] = Encode(d.x, layout.range);
                if (layout.twoChannels)
                {
                    texels[at + 1] = Encode(d.y, layout.range);
                }
            }
        }
    }
    return texels;
}

} // namespace tessera::gfx
