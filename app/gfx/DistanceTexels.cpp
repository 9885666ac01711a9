#include "app/gfx/DistanceTexels.h"

#include <cmath>

namespace tessera::gfx
{

namespace
{

std::uint8_t Encode(float distance, float range)
{
    const float stored = shape::Clamp(0.5f - distance / (2.0f * range), 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(stored * 255.0f));
}

// Every byte of a row less (or, to undo it, plus) the same channel's byte to its left, in place. Packing walks each
// row from its end, unpacking from its start, so either reads the neighbour as it was before.
template <typename Step>
void ForEachRowStep(const DistanceAtlasLayout& layout, std::vector<std::uint8_t>& bytes, Step step)
{
    const std::size_t channels = static_cast<std::size_t>(layout.Channels());
    const std::size_t rowBytes = static_cast<std::size_t>(layout.Columns() * layout.cellTexels) * channels;
    for (std::size_t row = 0; row + rowBytes <= bytes.size(); row += rowBytes)
    {
        step(std::span<std::uint8_t>(bytes).subspan(row, rowBytes), channels);
    }
}

} // namespace

std::vector<std::uint8_t> PackDistanceTexels(const DistanceAtlasLayout& layout, std::span<const std::uint8_t> texels)
{
    std::vector<std::uint8_t> packed(texels.begin(), texels.end());
    ForEachRowStep(layout, packed,
                   [](std::span<std::uint8_t> row, std::size_t channels)
                   {
                       for (std::size_t i = row.size(); i-- > channels;)
                       {
                           row[i] = static_cast<std::uint8_t>(row[i] - row[i - channels]);
                       }
                   });
    return packed;
}

std::vector<std::uint8_t> UnpackDistanceTexels(const DistanceAtlasLayout& layout, std::span<const std::uint8_t> packed)
{
    std::vector<std::uint8_t> texels(packed.begin(), packed.end());
    ForEachRowStep(layout, texels,
                   [](std::span<std::uint8_t> row, std::size_t channels)
                   {
                       for (std::size_t i = channels; i < row.size(); ++i)
                       {
                           row[i] = static_cast<std::uint8_t>(row[i] + row[i - channels]);
                       }
                   });
    return texels;
}

std::vector<std::uint8_t> BakeDistanceTexels(const DistanceAtlasLayout& layout, ShapeDistances distances)
{
    const int columns = layout.Columns();
    const int width = columns * layout.cellTexels;
    const int channels = layout.Channels();
    std::vector<std::uint8_t> texels(layout.TexelBytes(), 0);
    const float unitsPerTexel = layout.cellUnits / static_cast<float>(layout.cellTexels);
    const auto along = [&](int texel)
    { return (static_cast<float>(texel) + 0.5f) * unitsPerTexel - 0.5f * layout.cellUnits; };
    for (int s = 0; s < layout.shapes; ++s)
    {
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
