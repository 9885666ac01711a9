/*
 * Builds small pictures in memory, encodes them as PNG, GIF or JPEG, and checks what the decoder
 * gives back or refuses. The generated pictures suit their format: noise for PNG, palette stripes
 * for GIF, flat blocks for JPEG. They pass through the encoders into Decode, and the lossless
 * results are compared byte for byte by ExpectSameImage. The refusal tests cut or oversize the
 * same kinds of picture, while a PNG assembled chunk by chunk and some stored files cover input
 * that the encoders are not used to make.
 */
#include "engine/gfx/Image.h"
#include "support/PictureFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

namespace tessera
{
namespace
{

using namespace tessera::testing;

// Pixels that differ everywhere, including alpha, so any swapped channel or row shows.
Bitmap Noise(int width, int height, unsigned seed = 1)
{
    Bitmap image;
    image.width = width;
    image.height = height;
    // Four bytes per pixel, so 7x3 needs 84. Widening before multiplying keeps the product out of
    // int arithmetic.
    image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // The standard fixes this generator's sequence, so one seed gives the same picture on every
    // run and platform.
    std::mt19937 random(seed);
    for (std::uint8_t& channel : image.rgba)
    {
        channel = static_cast<std::uint8_t>(random());
    }
    return image;
}

// Only the side limit changes; the other limits keep their defaults, so a refusal can be put down
// to the side.
DecodeLimits WithSide(int maxSide)
{
    DecodeLimits limits;
    limits.maxSide = maxSide;
    return limits;
}

std::optional<Bitmap> Decode(const std::vector<std::uint8_t>& bytes, const DecodeLimits& limits = {})
{
    return DecodeImage(bytes.data(), bytes.size(), limits);
}

// Stripes and Blocks take their indices modulo 4, and the lookups are not range-checked, so this
// must keep at least four entries.
const std::vector<GifColorType> kPalette = {{200, 30, 40}, {20, 180, 60}, {30, 60, 220}, {250, 240, 230}};

IndexedPicture Stripes(int width, int height, int shift = 0)
{
    IndexedPicture picture{width, height, {}};
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // Row 0 runs 0 0 1 1 2 2 3 3 and row 1 starts one step on, 1 1 2 2 3 3 0 0, so shifted
            // columns and swapped rows both show. A shift of 1 changes the index of every pixel.
            picture.indices.push_back(static_cast<std::uint8_t>((x / 2 + y + shift) % 4));
        }
    }
    return picture;
}

// Gives the pixels a decoder should produce for the indices. The default of -1 matches no index,
// since a byte widens to 0 to 255, so every pixel stays opaque.
Bitmap ToBitmap(const IndexedPicture& picture, int transparent = -1)
{
    Bitmap image{picture.width, picture.height, {}};
    for (std::uint8_t index : picture.indices)
    {
        const GifColorType& colour = kPalette[index];
        const bool clear = index == transparent;
        // A transparent pixel is expected as four zeros, not as its palette colour with zero
        // alpha.
        image.rgba.insert(image.rgba.end(),
                          {clear ? std::uint8_t{0} : colour.Red, clear ? std::uint8_t{0} : colour.Green,
                           clear ? std::uint8_t{0} : colour.Blue, clear ? std::uint8_t{0} : std::uint8_t{255}});
    }
    return image;
}

// Blocks of one colour each, which JPEG keeps close to their colour.
Bitmap Blocks(int width, int height)
{
    Bitmap image{width, height, {}};
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // With 16-pixel blocks, x 0 to 15 in the top row takes colour 0 and x 16 to 31 colour
            // 1; the next row of blocks starts at colour 1.
            const GifColorType& colour = kPalette[(x / 16 + y / 16) % 4];
            image.rgba.insert(image.rgba.end(), {colour.Red, colour.Green, colour.Blue, 255});
        }
    }
    return image;
}

// Demands exact bytes, so it fits only lossless formats. The ASSERT keeps an empty result from
// being dereferenced, but it leaves only this helper: the calling test carries on.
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

    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    const auto path = std::filesystem::temp_directory_path() / ("tessera-image-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(EncodePng(original, path.string()));
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::filesystem::remove(path);
    ExpectSameImage(Decode(bytes), original);
}

TEST(ImageTest, GifGivesItsFirstFrameWithItsTransparency)
{
    // The two frames differ in every pixel, so a decoder that returned the last frame, or drew
    // both, would fail.
    const IndexedPicture first = Stripes(13, 11);
    const IndexedPicture second = Stripes(13, 11, 1);
    const struct
    {
        const char* name;
        GifOptions options;
    } cases[] = {{"plain", {}}, {"interlaced", {-1, true}}, {"transparent", {2, false}}};
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        ExpectSameImage(Decode(EncodeGif({first, second}, kPalette, testCase.options)),
                        ToBitmap(first, testCase.options.transparent));
    }
}

// JPEG is lossy, so colours are compared within a tolerance, once for a baseline and once for a
// progressive file.
TEST(ImageTest, JpegGivesItsColours)
{
    const Bitmap original = Blocks(64, 48);
    for (bool progressive : {false, true})
    {
        const std::optional<Bitmap> decoded = Decode(EncodeJpeg(original, progressive));
        ASSERT_TRUE(decoded.has_value()) << progressive;
        // The sizes must match before the loops below use the original's width and height to index
        // the decoded pixels.
        ASSERT_EQ(decoded->width, original.width);
        ASSERT_EQ(decoded->height, original.height);
        // Each block's middle, away from the edges that chroma subsampling blurs.
        int worst = 0;
        for (int y = 8; y < original.height; y += 16)
        {
            for (int x = 8; x < original.width; x += 16)
            {
                // Byte offset of the pixel's red channel: for x 8, y 8 in a 64-wide picture it is
                // (8 * 64 + 8) * 4 = 2080.
                const std::size_t at = (static_cast<std::size_t>(y) * original.width + x) * 4;
                for (std::size_t channel = 0; channel < 4; ++channel)
                {
                    // Widening to int lets the difference go negative before abs. Alpha is
                    // compared too, so it must come back as 244 or more.
                    worst =
                        std::max(worst, std::abs(int{decoded->rgba[at + channel]} - int{original.rgba[at + channel]}));
                }
            }
        }
        EXPECT_LT(worst, 12) << "progressive " << progressive;
    }
}

TEST(ImageTest, SidesUpToTheLimitAreAccepted)
{
    // The limit is inclusive: a side of 16 passes under a limit of 16, and the next test has 17
    // refused.
    const Bitmap square = Noise(16, 16);
    ExpectSameImage(Decode(EncodePngToMemory(square), WithSide(16)), square);
    ExpectSameImage(Decode(EncodeGif({Stripes(16, 16)}, kPalette), WithSide(16)), ToBitmap(Stripes(16, 16)));
    EXPECT_TRUE(Decode(EncodeJpeg(Blocks(16, 16)), WithSide(16)).has_value());
}

TEST(ImageTest, RefusesWhatIsNotADecodableImageWithinTheLimits)
{
    // Noise hardly compresses, so half of this file ends well inside the pixel data, not in the
    // header.
    const std::vector<std::uint8_t> noisePng = EncodePngToMemory(Noise(64, 64));
    const std::vector<std::uint8_t> stripesGif = EncodeGif({Stripes(64, 64)}, kPalette);
    const std::string html = "<html><body>not found</body></html>";
    DecodeLimits fewBytes;
    // Exactly 1024 bytes, a 16x16 picture. The 17x16 and 16x17 cases need 1088 and so go just
    // over.
    fewBytes.maxDecodedBytes = 16 * 16 * 4;
    DecodeLimits noTime;
    // A negative budget is already spent at the start, so the cases need no slow picture and no
    // waiting.
    noTime.maxTime = std::chrono::milliseconds(-1);
    // The short cuts end at format boundaries: 8 bytes are the PNG signature, and 13 are the GIF
    // signature plus its screen descriptor. Each size case is one step past its limit.
    const struct
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        DecodeLimits limits;
    } cases[] = {
        {"empty", {}, {}},
        {"html", {html.begin(), html.end()}, {}},
        {"png signature only", {noisePng.begin(), noisePng.begin() + 8}, {}},
        {"truncated png", {noisePng.begin(), noisePng.begin() + static_cast<long>(noisePng.size() / 2)}, {}},
        {"truncated gif", {stripesGif.begin(), stripesGif.begin() + static_cast<long>(stripesGif.size() / 2)}, {}},
        {"gif header only", {stripesGif.begin(), stripesGif.begin() + 13}, {}},
        {"png too wide", EncodePngToMemory(Noise(17, 4)), WithSide(16)},
        {"png too tall", EncodePngToMemory(Noise(4, 17)), WithSide(16)},
        {"gif too wide", EncodeGif({Stripes(17, 4)}, kPalette), WithSide(16)},
        {"jpeg too tall", EncodeJpeg(Blocks(4, 17)), WithSide(16)},
        {"png over the decoded bytes", EncodePngToMemory(Noise(17, 16)), fewBytes},
        {"gif over the decoded bytes", EncodeGif({Stripes(16, 17)}, kPalette), fewBytes},
        {"jpeg over the decoded bytes", EncodeJpeg(Blocks(17, 16)), fewBytes},
        {"png out of time", noisePng, noTime},
        {"gif out of time", stripesGif, noTime},
        {"jpeg out of time", EncodeJpeg(Blocks(64, 64)), noTime},
    };
    for (const auto& testCase : cases)
    {
        EXPECT_FALSE(Decode(testCase.bytes, testCase.limits).has_value()) << testCase.name;
    }
    // A null pointer with a non-zero length must be refused before any byte is read.
    EXPECT_FALSE(DecodeImage(nullptr, 100).has_value());
}

// The browser's decoders cannot be told a limit, so the header's promise is read first.
TEST(ImageTest, TheDeclaredSizeIsReadFromTheHeaderAlone)
{
    const std::vector<std::uint8_t> png = EncodePngToMemory(Noise(7, 3));
    const std::vector<std::uint8_t> gif = EncodeGif({Stripes(13, 11)}, kPalette);
    const std::vector<std::uint8_t> jpeg = EncodeJpeg(Blocks(64, 48));
    const std::vector<std::uint8_t> progressive = EncodeJpeg(Blocks(40, 24), true);
    const std::string html = "<html></html>";
    // The cuts stop just short of the answer: 20 bytes of PNG and 8 of GIF hold the width but not
    // the height. The sizes are not square, so swapped sides would show.
    const struct
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::optional<std::pair<int, int>> size;
    } cases[] = {
        {"png", png, std::pair(7, 3)},
        {"gif", gif, std::pair(13, 11)},
        {"jpeg", jpeg, std::pair(64, 48)},
        {"progressive jpeg", progressive, std::pair(40, 24)},
        {"png cut in its header", {png.begin(), png.begin() + 20}, std::nullopt},
        {"gif cut in its header", {gif.begin(), gif.begin() + 8}, std::nullopt},
        {"jpeg cut before its frame", {jpeg.begin(), jpeg.begin() + 30}, std::nullopt},
        {"html", {html.begin(), html.end()}, std::nullopt},
    };
    for (const auto& testCase : cases)
    {
        EXPECT_EQ(DeclaredPictureSize(testCase.bytes.data(), testCase.bytes.size()), testCase.size) << testCase.name;
    }
}

// Appends one PNG chunk: big-endian data length, four-letter type, data, then a checksum. A length
// of 13 is written as 0, 0, 0, 13.
void AppendChunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data)
{
    const auto length = static_cast<std::uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        png.push_back(static_cast<std::uint8_t>(length >> shift));
    }
    // Kept as an index because the inserts may reallocate the vector. The checksum covers the type
    // and data but not the length before them.
    const std::size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    const auto crc = static_cast<std::uint32_t>(crc32(0, png.data() + typeAt, static_cast<uInt>(png.size() - typeAt)));
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        png.push_back(static_cast<std::uint8_t>(crc >> shift));
    }
}

// A 1x1 picture whose pixel data goes on inflating to far more than the picture holds.
std::vector<std::uint8_t> InflatingPng(std::size_t inflatedBytes)
{
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Declares 1x1 pixels of 8-bit RGBA, so the only row needs 5 inflated bytes: a filter byte and
    // four channels.
    AppendChunk(png, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0});
    // Zeros compress extremely well and still start with a valid row: filter 0 and a transparent
    // black pixel.
    const std::vector<std::uint8_t> raw(inflatedBytes, 0);
    // Goes in as the buffer's capacity and comes out of compress2 as the length written, which the
    // resize below trims to.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> compressed(size);
    compress2(compressed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 1);
    compressed.resize(size);
    AppendChunk(png, "IDAT", compressed);
    AppendChunk(png, "IEND", {});
    return png;
}

// This is a high-water mark that does not fall when memory is freed, so only growth between two
// readings means anything. Linux reports it in kilobytes.
long PeakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(ImageTest, APictureThatInflatesFarPastItsSizeIsReadOnlyAsFarAsItsRows)
{
    // Inflates to 128 MiB, while the child may grow by less than 32 MiB, so unpacking it all into
    // memory would fail. The child reports through its exit code: 0 only if memory stayed small
    // and a picture of width 1 came back.
    const std::vector<std::uint8_t> bomb = InflatingPng(128u << 20);
    // In a child, so that its peak memory is the decoding's alone.
    EXPECT_EXIT(
        {
            const long before = PeakResidentKilobytes();
            const std::optional<Bitmap> decoded = DecodeImage(bomb.data(), bomb.size());
            const bool small = PeakResidentKilobytes() - before < 32 * 1024;
            std::_Exit(small && decoded && decoded->width == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ImageTest, MalformedImagesAreNotEncoded)
{
    // One byte short: 63 where 4x4 pixels need 64.
    Bitmap shortPixels = Noise(4, 4);
    shortPixels.rgba.pop_back();
    EXPECT_TRUE(EncodePngToMemory(shortPixels).empty());
    EXPECT_TRUE(EncodePngToMemory(Bitmap{}).empty());
    EXPECT_FALSE(EncodePng(shortPixels, (std::filesystem::temp_directory_path() / "tessera-never.png").string()));
    // The picture itself is valid here, so the failure has to come from the folder that does not
    // exist.
    EXPECT_FALSE(EncodePng(Noise(2, 2), "/nonexistent-folder/tessera/shot.png"));
}

} // namespace
} // namespace tessera

// Files the fuzzer found in the decoder the game used before: each once made it write out of bounds, reserve
// gigabytes or copy from null.
TEST(DecodeImage, RefusesTheFuzzersReproducers)
{
    for (const char* name :
         {"jpeg-huffman-table-overflow.jpg", "png-idat-length-2gb.png", "png-empty-chunk-null-copy.png"})
    {
        std::ifstream in(std::string(TESSERA_TEST_DIR) + "/fuzz/reproducers/" + name, std::ios::binary);
        // Without this a missing file would read as empty, be refused for that reason, and let the
        // test pass without testing anything.
        ASSERT_TRUE(in) << name;
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_FALSE(tessera::DecodeImage(bytes.data(), bytes.size()).has_value()) << name;
    }
}
