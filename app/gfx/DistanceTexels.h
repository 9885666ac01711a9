#pragma once

// The texels of a distance atlas, computed on the CPU: every shape gets a square cell of its distances, which a
// fragment reads back with one texture fetch and turns into coverage, so edges stay anti-aliased at the sizes the
// game draws them.

#include "app/gfx/ShapeMath.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tessera::gfx
{

struct DistanceAtlasLayout
{
    int shapes = 1;
    int cellTexels = 64;    // texels along a cell's side
    float cellUnits = 2.5f; // shape units along a cell's side, centred on the shape's origin
    // Distances are stored as 0.5 - d / (2 * range), clamped to 0..1: +-range shape units around every edge.
    float range = 0.5f;
    bool twoChannels = false; // red only, or red and green (a silhouette and its details)

    // Cells fill a square grid as far as they need, row by row.
    constexpr int Columns() const
    {
        int columns = 1;
        while (columns * columns < shapes)
        {
            ++columns;
        }
        return columns;
    }
    constexpr int Rows() const { return (shapes + Columns() - 1) / Columns(); }
    constexpr int Channels() const { return twoChannels ? 2 : 1; }
    constexpr std::size_t TexelBytes() const
    {
        return static_cast<std::size_t>(Columns() * cellTexels) * static_cast<std::size_t>(Rows() * cellTexels) *
               static_cast<std::size_t>(Channels());
    }
};

// The distances (negative inside) of shape 0..shapes-1 at p, in shape units with y up; only x is kept unless the
// layout has two channels.
using ShapeDistances = shape::V2 (*)(int shape, shape::V2 p);

// The atlas' bytes, bottom row first (t grows with the shapes' y), sampled at texel centres; cells no shape
// uses stay zero.
std::vector<std::uint8_t> BakeDistanceTexels(const DistanceAtlasLayout& layout, ShapeDistances distances);

// Distances change smoothly from row to row, so each byte is kept as its step from the same byte of the row before
// (modulo 256, the first row as it is), which the browser game's download compresses to half the size.
std::vector<std::uint8_t> PackDistanceTexels(const DistanceAtlasLayout& layout, std::span<const std::uint8_t> texels);
std::vector<std::uint8_t> UnpackDistanceTexels(const DistanceAtlasLayout& layout, std::span<const std::uint8_t> packed);

} // namespace tessera::gfx
