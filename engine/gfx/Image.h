#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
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

// Decodes PNG bytes (for example a downloaded picture). Anything that is not a decodable image, or that
// declares a side longer than maxDimension, gives nullopt before any large allocation happens.
std::optional<Bitmap> DecodeImage(const std::uint8_t* data, std::size_t size, int maxDimension = 4096);

// Writes the image as a PNG file, for screenshots. False if the image is malformed or the file cannot be written.
bool EncodePng(const Bitmap& image, const std::string& path);
// The PNG bytes of the image; empty if the image is malformed.
std::vector<std::uint8_t> EncodePngToMemory(const Bitmap& image);

} // namespace tessera
