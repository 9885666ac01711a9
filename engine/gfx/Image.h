#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessera
{

// 8-bit RGBA pixels, top row first.
struct Bitmap
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// What decoding one untrusted picture may cost. A file over any limit gives no picture; the declared size is
// checked before any pixel is allocated.
struct DecodeLimits
{
    int maxSide = 4096;
    std::size_t maxDecodedBytes = 64u << 20; // the RGBA result
    std::size_t maxWorkingBytes = 64u << 20; // the decoder's own buffers (a progressive JPEG's coefficients)
    std::chrono::milliseconds maxTime{2000};
};

// Decodes PNG, JPEG or GIF bytes (for example a downloaded picture; of an animation, the first frame) with
// decoders hardened for untrusted input. Anything that is not a decodable picture within the limits gives
// nullopt. Only what the picture needs is read: data after its last row is never inflated.
std::optional<Bitmap> DecodeImage(const std::uint8_t* data, std::size_t size, const DecodeLimits& limits = {});

// The width and height a PNG, JPEG or GIF file's header declares (a GIF's screen), read without decoding
// anything; nullopt when the bytes are none of these or the header is cut short. For decoders that cannot be
// told a limit before they allocate (the browser's).
std::optional<std::pair<int, int>> DeclaredPictureSize(const std::uint8_t* data, std::size_t size);
// Whether a declared size is within the limits.
bool FitsDecodeLimits(int width, int height, const DecodeLimits& limits);

// Writes the image as a PNG file, for screenshots. False if the image is malformed or the file cannot be written.
bool EncodePng(const Bitmap& image, const std::string& path);
// The PNG bytes of the image; empty if the image is malformed.
std::vector<std::uint8_t> EncodePngToMemory(const Bitmap& image);

} // namespace tessera
