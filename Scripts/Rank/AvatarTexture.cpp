/*
 * Sets the decoding limits for avatars and copies decoded pixels into a texture.
 */
#include "Scripts/Rank/AvatarTexture.h"

namespace tessera
{

DecodeLimits AvatarDecodeLimits()
{
    DecodeLimits limits;
    limits.maxSide = 1024;
    // At four bytes a pixel, 4 MiB is exactly one 1024 x 1024 picture.
    limits.maxDecodedBytes = 4u << 20;
    limits.maxWorkingBytes = 16u << 20;
    limits.maxTime = std::chrono::milliseconds(2000);
    return limits;
}

std::shared_ptr<Texture> AvatarTextureOf(const Bitmap& picture)
{
    auto texture = std::make_shared<Texture>();
    texture->width = picture.width;
    texture->height = picture.height;
    texture->rgba = picture.rgba;
    return texture;
}

} // namespace tessera
