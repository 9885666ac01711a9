// Downloaded avatar bytes are untrusted: decoding any bytes, PNG, JPEG or GIF, gives a picture within the
// avatar's limits or nothing.
#include "Scripts/Rank/AvatarTexture.h"
#include "engine/gfx/Image.h"
#include "tests/fuzz/FuzzFolder.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessera;
    const DecodeLimits limits = AvatarDecodeLimits();
    if (auto image = DecodeImage(data, size, limits))
    {
        if (image->width <= 0 || image->height <= 0 || image->width > limits.maxSide ||
            image->height > limits.maxSide || image->rgba.size() > limits.maxDecodedBytes ||
            image->rgba.size() != static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4)
        {
            fuzz::Broken("a decoded picture does not have the size it claims, or is over the limits");
        }
        if (AvatarTextureOf(*image)->rgba.size() != image->rgba.size())
        {
            fuzz::Broken("an avatar texture does not have the size of its picture");
        }
    }
    return 0;
}
