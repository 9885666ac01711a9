#pragma once

// Shapes baked once into a texture of signed distances instead of evaluated per pixel in every frame (see
// DistanceTexels.h). The texels are computed when the game is built, so starting it only unpacks and uploads them.

#include "app/gfx/DistanceTexels.h"
#include "app/gfx/Gl.h"
#include "engine/Math.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tessera::gfx
{

class DistanceAtlas
{
public:
    // `packed` is PackDistanceTexels(layout, BakeDistanceTexels(layout, ...)). Fails, with the reason in `error`, if
    // it does not fill the layout's atlas.
    static DistanceAtlas FromPacked(std::string_view name, const DistanceAtlasLayout& layout,
                                    std::span<const std::uint8_t> packed, std::string& error);

    bool Valid() const { return m_texture.Valid(); }
    const GlTexture& Texture() const { return m_texture; }
    const DistanceAtlasLayout& Layout() const { return m_layout; }
    int Columns() const { return m_layout.Columns(); }
    int Rows() const { return m_layout.Rows(); }
    // Texture coordinates of a shape's origin; t grows with the shape's y.
    Vec2 Centre(int shape) const;
    // Texture coordinates per shape unit, along s and t.
    Vec2 UvPerUnit() const;

private:
    GlTexture m_texture;
    DistanceAtlasLayout m_layout;
};

} // namespace tessera::gfx
