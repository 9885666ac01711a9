#include "app/gfx/DistanceAtlas.h"

#include "app/gfx/ReleasePages.h"

#include <string>

namespace tessera::gfx
{

DistanceAtlas DistanceAtlas::FromPacked(std::string_view name, const DistanceAtlasLayout& layout,
                                        std::span<const std::uint8_t> packed, std::string& error)
{
    if (layout.shapes < 1)
    {
        error = std::string(name) + ": a distance atlas needs a shape";
        return {};
    }
    if (packed.size() != layout.TexelBytes())
    {
        error = std::string(name) + ": the distance atlas holds " + std::to_string(packed.size()) + " bytes, not " +
                std::to_string(layout.TexelBytes());
        return {};
    }
    DistanceAtlas atlas;
    atlas.m_layout = layout;
    // Rows go up in the texels as in the texture, so the first row uploaded is t = 0.
    atlas.m_texture = GlTexture::FromPixels(layout.Columns() * layout.cellTexels, layout.Rows() * layout.cellTexels,
                                            UnpackDistanceTexels(layout, packed),
                                            layout.twoChannels ? TextureFormat::Rg8 : TextureFormat::R8, false);
    // The texture holds the fields now; the game's own copy is not read again.
    ReleasePages(packed);
    return atlas;
}

Vec2 DistanceAtlas::Centre(int shape) const
{
    const float column = static_cast<float>(shape % Columns()) + 0.5f;
    const float row = static_cast<float>(shape / Columns()) + 0.5f;
    return {column / static_cast<float>(Columns()), row / static_cast<float>(Rows())};
}

Vec2 DistanceAtlas::UvPerUnit() const
{
    return {1.0f / (static_cast<float>(Columns()) * m_layout.cellUnits),
            1.0f / (static_cast<float>(Rows()) * m_layout.cellUnits)};
}

} // namespace tessera::gfx
