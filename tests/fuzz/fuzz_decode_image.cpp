// Downloaded avatar bytes are untrusted: decoding any bytes gives a picture of the promised size or nothing.
#include "Scripts/Rank/AvatarTexture.h"
#include "engine/gfx/Image.h"
#include "tests/fuzz/FuzzFolder.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessera;
    if (auto image = DecodeImage(data, size))
    {
        if (image->width <= 0 || image->height <= 0 || image->width > 4096 || image->height > 4096 ||
            image->rgba.size() != static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4)
        {
            fuzz::Broken("a decoded picture does not have the size it claims");
        }
    }
    if (auto texture = DecodeAvatarTexture(std::vector<std::uint8_t>(data, data + size)))
    {
        if (texture->rgba.size() != static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height) * 4)
        {
            fuzz::Broken("an avatar texture does not have the size it claims");
        }
    }
    return 0;
}
