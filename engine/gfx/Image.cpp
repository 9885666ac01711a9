#include "engine/gfx/Image.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>

// Downloaded bytes are untrusted: only PNG is compiled in. (This stb's JPEG reader writes past its Huffman tables
// on a crafted file.)
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace tessera
{

namespace
{

constexpr int kChannels = 4;

std::uint32_t ReadBigEndian(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Every chunk of the file must fit in the bytes at hand and carry data: stb would otherwise reserve what a chunk
// claims (gigabytes for a few bytes of file) or copy from nothing.
bool ChunksFit(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kSignature = 8;
    constexpr std::size_t kChunkFrame = 12;  // length, type and checksum
    if (size < kSignature)
    {
        return false;
    }
    for (std::size_t at = kSignature; at < size;)
    {
        if (size - at < kChunkFrame)
        {
            return false;
        }
        std::size_t length = ReadBigEndian(data + at);
        bool isEnd = std::equal(data + at + 4, data + at + 8, "IEND");
        if (length > size - at - kChunkFrame || (length == 0 && !isEnd))
        {
            return false;
        }
        if (isEnd)
        {
            return true;
        }
        at += kChunkFrame + length;
    }
    return false;
}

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

std::optional<Bitmap> DecodeImage(const std::uint8_t* data, std::size_t size, int maxDimension)
{
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(INT_MAX))
    {
        return std::nullopt;
    }
    if (!ChunksFit(data, size))
    {
        return std::nullopt;
    }
    const int length = static_cast<int>(size);
    int width = 0;
    int height = 0;
    int channels = 0;
    // The header alone tells the size, so an oversized picture is refused before its pixels are allocated.
    if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0 || width <= 0 || height <= 0 ||
        width > maxDimension || height > maxDimension)
    {
        return std::nullopt;
    }
    stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, kChannels);
    if (pixels == nullptr)
    {
        return std::nullopt;
    }
    Bitmap image;
    image.width = width;
    image.height = height;
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kChannels);
    stbi_image_free(pixels);
    return image;
}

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
