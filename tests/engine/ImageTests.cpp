#include "engine/gfx/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <unistd.h>

namespace tessera
{
namespace
{

// Pixels that differ everywhere, including alpha, so any swapped channel or row shows.
Bitmap Noise(int width, int height, unsigned seed = 1)
{
    Bitmap image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::mt19937 random(seed);
    for (std::uint8_t& channel : image.rgba)
    {
        channel = static_cast<std::uint8_t>(random());
    }
    return image;
}

std::optional<Bitmap> Decode(const std::vector<std::uint8_t>& bytes, int maxDimension = 4096)
{
    return DecodeImage(bytes.data(), bytes.size(), maxDimension);
}

void ExpectSameImage(const std::optional<Bitmap>& decoded, const Bitmap& original)
{
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, original.width);
    EXPECT_EQ(decoded->height, original.height);
    EXPECT_EQ(decoded->rgba, original.rgba);
}

TEST(ImageTest, PngRoundTripsThroughMemoryAndFile)
{
    const Bitmap original = Noise(7, 3);
    ExpectSameImage(Decode(EncodePngToMemory(original)), original);

    const auto path = std::filesystem::temp_directory_path() / ("tessera-image-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(EncodePng(original, path.string()));
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::filesystem::remove(path);
    ExpectSameImage(Decode(bytes), original);
}

TEST(ImageTest, SidesUpToTheLimitAreAccepted)
{
    const Bitmap square = Noise(16, 16);
    ExpectSameImage(Decode(EncodePngToMemory(square), 16), square);
}

TEST(ImageTest, RefusesWhatIsNotADecodableImageWithinTheLimit)
{
    const std::vector<std::uint8_t> noisePng = EncodePngToMemory(Noise(64, 64));
    const std::string html = "<html><body>not found</body></html>";
    const struct
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int maxDimension;
    } cases[] = {
        {"empty", {}, 4096},
        {"html", {html.begin(), html.end()}, 4096},
        {"png signature only", {noisePng.begin(), noisePng.begin() + 8}, 4096},
        {"truncated png", {noisePng.begin(), noisePng.begin() + static_cast<long>(noisePng.size() / 2)}, 4096},
        {"too wide", EncodePngToMemory(Noise(17, 4)), 16},
        {"too tall", EncodePngToMemory(Noise(4, 17)), 16},
    };
    for (const auto& testCase : cases)
    {
        EXPECT_FALSE(Decode(testCase.bytes, testCase.maxDimension).has_value()) << testCase.name;
    }
    EXPECT_FALSE(DecodeImage(nullptr, 100).has_value());
}

TEST(ImageTest, MalformedImagesAreNotEncoded)
{
    Bitmap shortPixels = Noise(4, 4);
    shortPixels.rgba.pop_back();
    EXPECT_TRUE(EncodePngToMemory(shortPixels).empty());
    EXPECT_TRUE(EncodePngToMemory(Bitmap{}).empty());
    EXPECT_FALSE(EncodePng(shortPixels, (std::filesystem::temp_directory_path() / "tessera-never.png").string()));
    EXPECT_FALSE(EncodePng(Noise(2, 2), "/nonexistent-folder/tessera/shot.png"));
}

} // namespace
} // namespace tessera

// Files the fuzzer found: each once made the decoder write out of bounds, reserve gigabytes or copy from null.
TEST(DecodeImage, RefusesTheFuzzersReproducers)
{
    for (const char* name : {"jpeg-huffman-table-overflow.jpg", "png-idat-length-2gb.png", "png-empty-chunk-null-copy.png"})
    {
        std::ifstream in(std::string(TESSERA_TEST_DIR) + "/fuzz/reproducers/" + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_FALSE(tessera::DecodeImage(bytes.data(), bytes.size()).has_value()) << name;
    }
}
