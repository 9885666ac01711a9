#include "engine/gfx/Image.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>

// Pictures are only written here, from the game's own frames; downloaded ones are read by ImageDecode.cpp.
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace tessera
{

namespace
{

constexpr int kChannels = 4;

bool IsWellFormed(const Bitmap& image)
{
    return image.width > 0 && image.height > 0 && image.width <= INT_MAX / kChannels &&
           image.rgba.size() ==
               static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * kChannels;
}

void AppendBytes(void* context, void* data, int size)
{
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* begin = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), begin, begin + size);
}

} // namespace

std::vector<std::uint8_t> EncodePngToMemory(const Bitmap& image)
{
    std::vector<std::uint8_t> bytes;
    if (IsWellFormed(image))
    {
        stbi_write_png_to_func(&AppendBytes, &bytes, image.width, image.height, kChannels, image.rgba.data(),
                               image.width * kChannels);
    }
    return bytes;
}

bool EncodePng(const Bitmap& image, const std::string& path)
{
    const std::vector<std::uint8_t> bytes = EncodePngToMemory(image);
    if (bytes.empty())
    {
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file.flush());
}

} // namespace tessera
