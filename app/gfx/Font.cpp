#include "app/gfx/Font.h"

#include "app/gfx/Canvas2D.h"
#include "app/gfx/Gl.h"
#include "app/gfx/ReleasePages.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wcast-qual"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wconversion"
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace tessera::gfx
{

namespace
{

// Glyphs are baked once at this em size; drawing scales the distance field to the requested size.
constexpr float kBakeEm = 48;
// Distance values reach kPadding baked pixels outside the outline, which bounds blur and outline widths.
constexpr int kPadding = 6;
constexpr unsigned char kOnEdge = 128;
constexpr float kValuePerPixel = 128.0f / kPadding;
constexpr int kAtlasGap = 2;
constexpr char32_t kReplacement = 0xFFFD;

// Beyond Latin-1, the marks game texts tend to use: dashes, curly quotes, bullet, ellipsis, euro, arrows, star.
constexpr std::array<char32_t, 14> kExtraCodepoints = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                                       0x2026, 0x20AC, 0x2122, 0x2190, 0x2192, 0x2605, 0x2713};

struct Glyph
{
    bool present = false;
    bool baked = false; // its distance field is in the atlas (baked the first time it is drawn)
    int glyphIndex = 0;
    int advance = 0; // font units
    int atlasX = 0;
    int atlasY = 0;
    int width = 0; // baked pixels, padding included
    int height = 0;
    int xOffset = 0; // baked pixels from the pen position to the bitmap's left edge
    int yOffset = 0; // baked pixels from the baseline to the bitmap's top edge, y down
};

struct PlacedGlyph
{
    char32_t codepoint;
    Glyph glyph;
};

// 64-bit FNV-1a over eight-byte words in four independent lanes: tells font files apart cheaply enough to run on
// every start, where a byte at a time, each step waiting on the last, took a couple of milliseconds.
std::uint64_t Checksum(std::span<const unsigned char> bytes)
{
    constexpr std::uint64_t kPrime = 0x100000001b3u;
    constexpr std::size_t kLanes = 4;
    constexpr std::size_t kBlock = kLanes * sizeof(std::uint64_t);
    std::array<std::uint64_t, kLanes> lanes{};
    lanes.fill(0xcbf29ce484222325u);
    std::size_t at = 0;
    for (; at + kBlock <= bytes.size(); at += kBlock)
    {
        for (std::size_t lane = 0; lane < kLanes; ++lane)
        {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + at + lane * sizeof(word), sizeof(word));
            lanes[lane] = (lanes[lane] ^ word) * kPrime;
        }
    }
    std::uint64_t hash = bytes.size();
    for (const std::uint64_t lane : lanes)
    {
        hash = (hash ^ lane) * kPrime;
    }
    for (; at < bytes.size(); ++at)
    {
        hash = (hash ^ bytes[at]) * kPrime;
    }
    return hash;
}

std::span<const BakedFontAtlas> s_bakedAtlases;

// Whether the table directory at `offset`, and every table it lists, lies inside the file: stbtt reads wherever
// they point without looking, so a cut-off file would be read beyond its end.
bool TablesInside(std::span<const unsigned char> ttf, std::size_t offset)
{
    const auto number = [&](std::size_t at, int bytes)
    {
        std::size_t value = 0;
        for (int i = 0; i < bytes; ++i)
        {
            value = (value << 8) | ttf[at + static_cast<std::size_t>(i)];
        }
        return value;
    };
    constexpr std::size_t kHeader = 12;
    constexpr std::size_t kEntry = 16;
    if (ttf.size() < offset + kHeader)
    {
        return false;
    }
    const std::size_t tables = number(offset + 4, 2);
    if (ttf.size() < offset + kHeader + tables * kEntry)
    {
        return false;
    }
    for (std::size_t table = 0; table < tables; ++table)
    {
        const std::size_t entry = offset + kHeader + table * kEntry;
        const std::size_t start = number(entry + 8, 4);
        if (start > ttf.size() || number(entry + 12, 4) > ttf.size() - start)
        {
            return false;
        }
    }
    return true;
}

// A font file mapped into memory rather than read onto the heap: only the pages read take memory, and those read
// once while the font loads (its checksum, every glyph's box) can be given back.
class MappedFile
{
public:
    MappedFile() = default;
    MappedFile(MappedFile&& other) noexcept
        : m_bytes(std::exchange(other.m_bytes, nullptr)), m_size(std::exchange(other.m_size, 0))
    {
    }
    MappedFile& operator=(MappedFile&& other) noexcept
    {
        std::swap(m_bytes, other.m_bytes);
        std::swap(m_size, other.m_size);
        return *this;
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile()
    {
        if (m_bytes != nullptr)
        {
            munmap(m_bytes, m_size);
        }
    }

    // Nothing for a file that cannot be opened or is no regular file; `readable` tells a mapping that failed.
    static std::optional<MappedFile> Open(const std::string& path, bool& readable)
    {
        readable = false;
        const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
        {
            return std::nullopt;
        }
        struct stat status = {};
        std::optional<MappedFile> file;
        if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode))
        {
            file.emplace();
            file->m_size = static_cast<std::size_t>(status.st_size);
            // An empty file cannot be mapped; it holds no font either, which reading it tells.
            void* bytes =
                file->m_size == 0 ? nullptr : mmap(nullptr, file->m_size, PROT_READ, MAP_PRIVATE, descriptor, 0);
            readable = bytes != MAP_FAILED;
            file->m_bytes = readable ? bytes : nullptr;
            file->m_size = readable ? file->m_size : 0;
        }
        close(descriptor);
        return file;
    }

    std::span<const unsigned char> Bytes() const { return {static_cast<const unsigned char*>(m_bytes), m_size}; }
    std::size_t Size() const { return m_size; }

    // The pages read so far leave the game; whatever is read again comes back from the file. Unlike the hint of
    // ReleasePages, this holds for a file that other programs have mapped too, as fonts often are.
    void HandBackPages() const
    {
        if (m_bytes != nullptr)
        {
            madvise(m_bytes, m_size, MADV_DONTNEED);
        }
    }

private:
    void* m_bytes = nullptr;
    std::size_t m_size = 0;
};

char32_t NextCodepoint(std::string_view text, std::size_t& i)
{
    auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
    {
        return lead;
    }
    int extra = lead >= 0xF8 ? -1 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0)
    {
        return kReplacement;
    }
    char32_t codepoint = lead & (0x3Fu >> extra);
    for (int k = 0; k < extra; ++k)
    {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
        {
            return kReplacement;
        }
        codepoint = (codepoint << 6) | (static_cast<unsigned char>(text[i++]) & 0x3Fu);
    }
    return codepoint;
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true)
    {
        std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
        {
            return lines;
        }
        start = end + 1;
    }
}

} // namespace

struct Font::Impl
{
    MappedFile ttf;
    stbtt_fontinfo info{};
    float unitsToPx = 0; // pixels per font unit at 1 px em
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    int capHeight = 0;
    // Glyphs are placed in the atlas when the font loads, and their distance fields are computed the first
    // time they are drawn: a frame needs a few dozen of the atlas' hundreds, and computing one takes a while.
    mutable std::array<Glyph, 256> latin{};
    mutable std::vector<std::pair<char32_t, Glyph>> extras;
    int atlasHeight = 0;
    mutable std::vector<std::uint8_t> atlasPixels;
    // An atlas baked ahead holds every glyph, so the font keeps no pixels of its own.
    std::span<const std::uint8_t> bakedPixels;
    // Without mipmaps: glyphs come in one by one, and the shader keeps shrunken text soft by the field's slope.
    mutable GlTexture atlas;

    Glyph& Find(char32_t codepoint) const
    {
        if (codepoint < latin.size() && latin[codepoint].present)
        {
            return latin[codepoint];
        }
        for (auto& [extra, glyph] : extras)
        {
            if (extra == codepoint)
            {
                return glyph;
            }
        }
        return latin['?'];
    }

    // Walks one line calling visit(glyph, penX) with penX in pixels from the line start; returns the width.
    template <typename Visit> float Layout(std::string_view line, float px, Visit&& visit) const
    {
        float scale = unitsToPx * px;
        float pen = 0;
        const Glyph* previous = nullptr;
        for (std::size_t i = 0; i < line.size();)
        {
            char32_t codepoint = NextCodepoint(line, i);
            const Glyph& glyph = Find(codepoint == U'\t' ? U' ' : codepoint);
            if (previous != nullptr)
            {
                pen += static_cast<float>(stbtt_GetGlyphKernAdvance(&info, previous->glyphIndex, glyph.glyphIndex)) *
                       scale;
            }
            visit(glyph, pen);
            pen += static_cast<float>(glyph.advance) * scale;
            previous = &glyph;
        }
        return pen;
    }

    float LineWidth(std::string_view line, float px) const
    {
        return Layout(line, px, [](const Glyph&, float) {});
    }

    bool Place(std::string& error)
    {
        std::vector<PlacedGlyph> glyphs = MeasureGlyphs();
        if (glyphs.empty() || glyphs.front().codepoint != U' ')
        {
            error = "font has no basic Latin glyphs";
            return false;
        }
        PackShelves(glyphs);
        Index(glyphs);
        return true;
    }

    std::size_t AtlasSize() const { return static_cast<std::size_t>(kAtlasWidth) * atlasHeight; }

    // Takes every distance field from an atlas baked ahead from the same file, if there is one; else the font
    // keeps pixels of its own for the fields computed as glyphs are drawn.
    void TakePixels()
    {
        const auto baked = std::find_if(s_bakedAtlases.begin(), s_bakedAtlases.end(),
                                        [&](const BakedFontAtlas& atlas)
                                        { return atlas.fileSize == ttf.Size() && atlas.height == atlasHeight; });
        if (baked == s_bakedAtlases.end() || baked->fileChecksum != Checksum(ttf.Bytes()))
        {
            atlasPixels.assign(AtlasSize(), 0);
            return;
        }
        bakedPixels = {baked->pixels, AtlasSize()};
        ForEachGlyph([](Glyph& glyph) { glyph.baked = true; });
    }

    std::span<const std::uint8_t> Pixels() const { return bakedPixels.empty() ? atlasPixels : bakedPixels; }

    template <typename Visit> void ForEachGlyph(Visit&& visit) const
    {
        for (Glyph& glyph : latin)
        {
            if (glyph.present)
            {
                visit(glyph);
            }
        }
        for (auto& [codepoint, glyph] : extras)
        {
            visit(glyph);
        }
    }

    // Each glyph's size in the atlas, as its distance field will have it.
    std::vector<PlacedGlyph> MeasureGlyphs() const
    {
        std::vector<char32_t> codepoints;
        for (char32_t c = 32; c < 127; ++c)
        {
            codepoints.push_back(c);
        }
        for (char32_t c = 160; c < 256; ++c)
        {
            codepoints.push_back(c);
        }
        codepoints.insert(codepoints.end(), kExtraCodepoints.begin(), kExtraCodepoints.end());

        float bakeScale = unitsToPx * kBakeEm;
        std::vector<PlacedGlyph> glyphs;
        for (char32_t codepoint : codepoints)
        {
            int index = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
            if (index == 0 && codepoint != U'?')
            {
                continue;
            }
            PlacedGlyph placed{codepoint, {}};
            Glyph& glyph = placed.glyph;
            glyph.present = true;
            glyph.glyphIndex = index;
            stbtt_GetGlyphHMetrics(&info, index, &glyph.advance, nullptr);
            int x0 = 0;
            int y0 = 0;
            int x1 = 0;
            int y1 = 0;
            stbtt_GetGlyphBitmapBoxSubpixel(&info, index, bakeScale, bakeScale, 0, 0, &x0, &y0, &x1, &y1);
            // Blank glyphs such as the space only advance the pen; the others get the field's padding around them.
            if (x0 != x1 && y0 != y1)
            {
                glyph.width = x1 - x0 + 2 * kPadding;
                glyph.height = y1 - y0 + 2 * kPadding;
                glyph.xOffset = x0 - kPadding;
                glyph.yOffset = y0 - kPadding;
            }
            glyphs.push_back(placed);
        }
        return glyphs;
    }

    // Shelf packing: rows of glyphs left to right, each row as tall as its tallest glyph.
    void PackShelves(std::vector<PlacedGlyph>& glyphs)
    {
        int x = kAtlasGap;
        int y = kAtlasGap;
        int rowHeight = 0;
        for (PlacedGlyph& placed : glyphs)
        {
            Glyph& glyph = placed.glyph;
            if (x + glyph.width + kAtlasGap > kAtlasWidth)
            {
                x = kAtlasGap;
                y += rowHeight + kAtlasGap;
                rowHeight = 0;
            }
            glyph.atlasX = x;
            glyph.atlasY = y;
            x += glyph.width + kAtlasGap;
            rowHeight = std::max(rowHeight, glyph.height);
        }
        atlasHeight = y + rowHeight + kAtlasGap;
    }

    void Index(const std::vector<PlacedGlyph>& glyphs)
    {
        for (const PlacedGlyph& placed : glyphs)
        {
            if (placed.codepoint < latin.size())
            {
                latin[placed.codepoint] = placed.glyph;
            }
            else
            {
                extras.emplace_back(placed.codepoint, placed.glyph);
            }
        }
    }

    // Computes the distance fields of the text's glyphs that were never drawn and copies each into the texture in
    // place, so that glyphs already queued in this frame keep theirs.
    void BakeGlyphsOf(std::string_view text) const
    {
        if (!atlas.Valid())
        {
            atlas = GlTexture::FromPixels(kAtlasWidth, atlasHeight, Pixels(), TextureFormat::R8, false);
            // An atlas baked ahead is never read again: the texture has every glyph.
            ReleasePages(bakedPixels);
        }
        for (std::size_t i = 0; i < text.size();)
        {
            char32_t codepoint = NextCodepoint(text, i);
            Glyph& glyph = Find(codepoint == U'\t' ? U' ' : codepoint);
            if (!glyph.baked && glyph.width > 0 && BakeGlyph(glyph))
            {
                atlas.Update(atlasPixels, glyph.atlasX, glyph.atlasY, glyph.width, glyph.height);
            }
            glyph.baked = true;
        }
    }

    bool BakeGlyph(const Glyph& glyph) const
    {
        int width = 0;
        int height = 0;
        unsigned char* sdf = stbtt_GetGlyphSDF(&info, unitsToPx * kBakeEm, glyph.glyphIndex, kPadding, kOnEdge,
                                               kValuePerPixel, &width, &height, nullptr, nullptr);
        if (sdf == nullptr)
        {
            return false;
        }
        const int rows = std::min(height, glyph.height);
        const int columns = std::min(width, glyph.width);
        for (int row = 0; row < rows; ++row)
        {
            std::copy_n(sdf + static_cast<std::ptrdiff_t>(row) * width, columns,
                        atlasPixels.begin() + static_cast<std::ptrdiff_t>(glyph.atlasY + row) * kAtlasWidth +
                            glyph.atlasX);
        }
        stbtt_FreeSDF(sdf, nullptr);
        return true;
    }

    void DrawLine(Canvas2D& canvas, std::string_view line, Vec2 origin, const TextStyle& style) const
    {
        float k = style.px / kBakeEm;
        float distanceScale = 255.0f / kValuePerPixel * k;
        float outline = std::min(style.outline, (kPadding - 1) * k);
        float atlasW = kAtlasWidth;
        auto atlasH = static_cast<float>(atlasHeight);
        Layout(line, style.px,
               [&](const Glyph& glyph, float pen)
               {
                   if (glyph.width == 0)
                   {
                       return;
                   }
                   GlyphQuad quad;
                   float top = origin.y - static_cast<float>(glyph.yOffset) * k;
                   float height = static_cast<float>(glyph.height) * k;
                   quad.rect = {origin.x + pen + static_cast<float>(glyph.xOffset) * k, top - height,
                                static_cast<float>(glyph.width) * k, height};
                   quad.u0 = static_cast<float>(glyph.atlasX) / atlasW;
                   quad.v0 = static_cast<float>(glyph.atlasY) / atlasH;
                   quad.u1 = static_cast<float>(glyph.atlasX + glyph.width) / atlasW;
                   quad.v1 = static_cast<float>(glyph.atlasY + glyph.height) / atlasH;
                   quad.distanceScale = distanceScale;
                   canvas.DrawGlyph(atlas, quad, style.colour, outline, style.outlineColour);
               });
    }
};

Font::Font(std::unique_ptr<Impl> impl) : m_impl(std::move(impl))
{
}
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;
Font::~Font() = default;

std::optional<Font> Font::Load(const std::string& path, std::string& error)
{
    bool readable = false;
    std::optional<MappedFile> file = MappedFile::Open(path, readable);
    if (!file)
    {
        error = "cannot open font file " + path;
        return std::nullopt;
    }
    if (!readable)
    {
        error = "cannot read font file " + path;
        return std::nullopt;
    }
    auto impl = std::make_unique<Impl>();
    impl->ttf = std::move(*file);
    const unsigned char* ttf = impl->ttf.Bytes().data();
    // The font's tag is read before the directory is checked: a file shorter than a tag is zeros past its end.
    int offset = ttf == nullptr ? -1 : stbtt_GetFontOffsetForIndex(ttf, 0);
    if (offset < 0 || !TablesInside(impl->ttf.Bytes(), static_cast<std::size_t>(offset)) ||
        stbtt_InitFont(&impl->info, ttf, offset) == 0)
    {
        error = "not a TrueType font: " + path;
        return std::nullopt;
    }
    impl->unitsToPx = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    impl->capHeight = stbtt_GetCodepointBox(&impl->info, 'H', &x0, &y0, &x1, &y1) != 0 ? y1 : impl->ascent;
    if (!impl->Place(error))
    {
        error += ": " + path;
        return std::nullopt;
    }
    impl->TakePixels();
    // Loading read the whole file; in play the font reads only its kerning again.
    impl->ttf.HandBackPages();
    return Font(std::move(impl));
}

void Font::UseBakedAtlases(std::span<const BakedFontAtlas> atlases)
{
    s_bakedAtlases = atlases;
}

BakedFontAtlas Font::BakeEveryGlyph(std::vector<std::uint8_t>& storage) const
{
    m_impl->ForEachGlyph(
        [&](Glyph& glyph)
        {
            if (!glyph.baked && glyph.width > 0)
            {
                m_impl->BakeGlyph(glyph);
            }
            glyph.baked = true;
        });
    storage.assign(m_impl->Pixels().begin(), m_impl->Pixels().end());
    return {m_impl->ttf.Size(), Checksum(m_impl->ttf.Bytes()), m_impl->atlasHeight, storage.data()};
}

float Font::Ascent(float px) const
{
    return static_cast<float>(m_impl->ascent) * m_impl->unitsToPx * px;
}

float Font::Descent(float px) const
{
    return static_cast<float>(m_impl->descent) * m_impl->unitsToPx * px;
}

float Font::LineHeight(float px) const
{
    return static_cast<float>(m_impl->ascent - m_impl->descent + m_impl->lineGap) * m_impl->unitsToPx * px;
}

float Font::CapHeight(float px) const
{
    return static_cast<float>(m_impl->capHeight) * m_impl->unitsToPx * px;
}

Vec2 Font::Measure(std::string_view text, float px) const
{
    std::vector<std::string_view> lines = SplitLines(text);
    float width = 0;
    for (std::string_view line : lines)
    {
        width = std::max(width, m_impl->LineWidth(line, px));
    }
    float height = Ascent(px) - Descent(px) + static_cast<float>(lines.size() - 1) * LineHeight(px);
    return {width, height};
}

void Font::Draw(Canvas2D& canvas, std::string_view text, Vec2 pos, float px, Color colour, Align align,
                VAlign valign) const
{
    TextStyle style;
    style.px = px;
    style.colour = colour;
    style.align = align;
    style.valign = valign;
    Draw(canvas, text, pos, style);
}

void Font::Draw(Canvas2D& canvas, std::string_view text, Vec2 pos, const TextStyle& style) const
{
    m_impl->BakeGlyphsOf(text);
    std::vector<std::string_view> lines = SplitLines(text);
    float lineHeight = LineHeight(style.px);
    float extraLines = static_cast<float>(lines.size() - 1) * lineHeight;
    float baseline = pos.y;
    switch (style.valign)
    {
    case VAlign::Baseline:
        break;
    case VAlign::Middle:
        baseline = pos.y + (CapHeight(style.px) + extraLines) * 0.5f - CapHeight(style.px);
        break;
    case VAlign::Top:
        baseline = pos.y - Ascent(style.px);
        break;
    case VAlign::Bottom:
        baseline = pos.y - Descent(style.px) + extraLines;
        break;
    }
    for (std::string_view line : lines)
    {
        float width = style.align == Align::Left ? 0 : m_impl->LineWidth(line, style.px);
        float x = style.align == Align::Left     ? pos.x
                  : style.align == Align::Center ? pos.x - width * 0.5f
                                                 : pos.x - width;
        m_impl->DrawLine(canvas, line, {x, baseline}, style);
        baseline -= lineHeight;
    }
}

} // namespace tessera::gfx
