/*
 * Turns bitmaps into PNG bytes or files, and reads the size a PNG, GIF or JPEG header declares
 * without decoding pixels. Saving builds the whole PNG in memory before it opens the target, so a
 * malformed bitmap leaves an existing file alone. The size probe picks the format by signature,
 * then reads fixed offsets for PNG and GIF or walks the segments of a JPEG. It applies no limits,
 * so a zero side can come back; FitsDecodeLimits is the separate test that refuses it.
 */
#include "engine/gfx/Image.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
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

// The width bound keeps the row stride, width * 4, within an int, and the exact size match keeps
// the encoder inside the buffer: 2 x 3 pixels need 24 bytes.
bool IsWellFormed(const Bitmap& image)
{
    return image.width > 0 && image.height > 0 && image.width <= INT_MAX / kChannels &&
           image.rgba.size() ==
               static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * kChannels;
}

// The encoder's output callback; `context` is the vector being filled. Appending gives the right
// result for one call or several.
void AppendBytes(void* context, void* data, int size)
{
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* begin = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), begin, begin + size);
}

// The first byte is the highest: 01 2c gives 1 * 256 + 44 = 300. Callers check that the bytes
// exist; at most four fit.
std::uint32_t BigEndian(const std::uint8_t* p, int bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
    {
        value = (value << 8) | p[i];
    }
    return value;
}

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* magic, std::size_t length)
{
    return size >= length && std::memcmp(data, magic, length) == 0;
}

// The first frame header (SOF0 to SOF15; C4, C8 and CC are other segments) holds the size.
std::optional<std::pair<int, int>> DeclaredJpegSize(const std::uint8_t* data, std::size_t size)
{
    // Starts past the two-byte start marker; each round needs a marker and a length, four bytes.
    for (std::size_t at = 2; at + 4 <= size;)
    {
        if (data[at] != 0xff)
        {
            return std::nullopt;
        }
        const std::uint8_t marker = data[at + 1];
        if (marker == 0xff)
        {
            ++at; // fill byte
            continue;
        }
        const std::size_t length = BigEndian(data + at + 2, 2);
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame)
        {
            // Height is at offsets 5 and 6 and width at 7 and 8, so nine bytes must be present.
            if (at + 9 > size)
            {
                return std::nullopt;
            }
            return std::pair<int, int>(static_cast<int>(BigEndian(data + at + 7, 2)),
                                       static_cast<int>(BigEndian(data + at + 5, 2)));
        }
        if (length < 2)
        {
            return std::nullopt;
        }
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // ends at 20.
        at += 2 + length;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::pair<int, int>> DeclaredPictureSize(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kPngSizeEnd = 24; // signature, IHDR's length and type, width, height
    constexpr std::size_t kGifSizeEnd = 10; // signature and version, screen width, screen height
    if (data == nullptr)
    {
        return std::nullopt;
    }
    if (StartsWith(data, size, "\x89PNG\r\n\x1a\n", 8) && size >= kPngSizeEnd)
    {
        const std::uint32_t width = BigEndian(data + 16, 4);
        const std::uint32_t height = BigEndian(data + 20, 4);
        if (width > INT_MAX || height > INT_MAX)
        {
            return std::nullopt;
        }
        return std::pair<int, int>(static_cast<int>(width), static_cast<int>(height));
    }
    if ((StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6)) && size >= kGifSizeEnd)
    {
        // GIF stores the low byte first: 40 01 gives 320.
        return std::pair<int, int>(data[6] | (data[7] << 8), data[8] | (data[9] << 8));
    }
    if (StartsWith(data, size, "\xff\xd8", 2))
    {
        return DeclaredJpegSize(data, size);
    }
    return std::nullopt;
}

bool FitsDecodeLimits(int width, int height, const DecodeLimits& limits)
{
    // The sign tests come before the unsigned casts, and the product is taken in 64 bits. Under
    // the default limits 4096 x 4096 x 4 is exactly the byte limit and still fits.
    return width > 0 && height > 0 && width <= limits.maxSide && height <= limits.maxSide &&
           static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * kChannels <= limits.maxDecodedBytes;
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
    // Flushing brings out a late write error while it can still be reported; a failed open also
    // ends here as false.
    return static_cast<bool>(file.flush());
}

} // namespace tessera
