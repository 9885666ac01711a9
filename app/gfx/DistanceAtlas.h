#pragma once

// Shapes baked once into a texture of signed distances instead of evaluated per pixel in every frame. Each shape
// gets a square cell; a fragment then reads its distance with one texture fetch and turns it into coverage as
// before, so edges stay anti-aliased at the sizes the game draws them. Baking runs the shapes' own GLSL on the
// GPU, so the shapes are written once.

#include "app/gfx/Gl.h"
#include "engine/Math.h"

#include <string>
#include <string_view>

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
};

class DistanceAtlas
{
public:
    // `shapeSource` defines `vec2 AtlasShape(int shape, vec2 p)`: the distances (negative inside) of shape
    // 0..shapes-1 at p, in shape units with y up; only x is kept unless the layout has two channels. Needs a
    // current GL context; leaves the framebuffer, viewport and program bindings as it found them.
    static DistanceAtlas Bake(std::string_view name, const DistanceAtlasLayout& layout, std::string_view shapeSource,
                              std::string& error);

    bool Valid() const { return m_texture.Valid(); }
    const GlTexture& Texture() const { return m_texture; }
    const DistanceAtlasLayout& Layout() const { return m_layout; }
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    // Texture coordinates of a shape's origin; t grows with the shape's y.
    Vec2 Centre(int shape) const;
    // Texture coordinates per shape unit, along s and t.
    Vec2 UvPerUnit() const;

private:
    GlTexture m_texture;
    DistanceAtlasLayout m_layout;
    int m_columns = 1;
    int m_rows = 1;
};

} // namespace tessera::gfx
