#include "Scripts/Rank/AvatarTexture.h"

#include "engine/gfx/Image.h"

namespace tessera
{

namespace
{
// An avatar is shown at about a hundred pixels; anything far larger is refused before its pixels are allocated.
constexpr int kMaxAvatarSide = 1024;
} // namespace

std::shared_ptr<Texture> DecodeAvatarTexture(const std::vector<std::uint8_t>& bytes)
{
    std::optional<Bitmap> picture = DecodeImage(bytes.data(), bytes.size(), kMaxAvatarSide);
    if (!picture)
    {
        return nullptr;
    }
    auto texture = std::make_shared<Texture>();
    texture->width = picture->width;
    texture->height = picture->height;
    texture->rgba = std::move(picture->rgba);
    return texture;
}

} // namespace tessera
