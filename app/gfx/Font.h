#pragma once

// TrueType text for the interface. A font is baked into a signed-distance-field atlas (ASCII, Latin-1 and a few
// typographic marks), glyph by glyph as texts first show them, which stays sharp from small labels up to large
// titles and allows outlines.

#include "engine/Math.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessera::gfx
{

class Canvas2D;

enum class Align
{
    Left,   // pos.x is where the text starts
    Center, // pos.x is the middle of the text
    Right,  // pos.x is where the text ends
};

enum class VAlign
{
    Baseline, // pos.y is the baseline of the first line
    Middle,   // the capital letters of the text block are centred on pos.y (buttons, labels)
    Top,      // pos.y is the top of the first line (ascender)
    Bottom,   // pos.y is the bottom of the last line (descender)
};

struct TextStyle
{
    float px = 24; // font size in pixels (the em square, as in CSS)
    Color colour{1, 1, 1, 1};
    Align align = Align::Left;
    VAlign valign = VAlign::Baseline;
    float outline = 0; // outline width in pixels, up to about px / 8
    Color outlineColour{0, 0, 0, 1};
};

// Every distance field of one TTF file's atlas, computed ahead (at build time). The file is told apart by its
// size and checksum, so a font that changed since is baked as it is drawn instead.
struct BakedFontAtlas
{
    std::size_t fileSize = 0;
    std::uint64_t fileChecksum = 0;
    int height = 0;
    const std::uint8_t* pixels = nullptr; // width times height bytes, top row first
};

class Font
{
public:
    Font(Font&&) noexcept;
    Font& operator=(Font&&) noexcept;
    ~Font();

    // Reads a TTF file and lays its atlas out; each glyph's distance field is computed, and the atlas texture
    // made or updated, by the first Draw that shows it (on the GL thread). Returns nothing and fills `error` for a
    // missing or invalid file.
    static std::optional<Font> Load(const std::string& path, std::string& error);
    // Fonts loaded from now on take their distance fields from whichever of these atlases was baked from the same
    // file. The atlases must outlive every font.
    static void UseBakedAtlases(std::span<const BakedFontAtlas> atlases);

    // The atlas with every glyph's distance field, computed now without GL: what a build step bakes ahead.
    // `pixels` of the result points into `storage`.
    BakedFontAtlas BakeEveryGlyph(std::vector<std::uint8_t>& storage) const;
    static constexpr int kAtlasWidth = 1024; // texels across every atlas, whatever its height

    // Size of the text block in pixels: the widest line, and ascender to descender across all lines.
    // Text is UTF-8; '\n' starts a new line; characters the atlas lacks are drawn as '?'.
    Vec2 Measure(std::string_view text, float px) const;
    float Ascent(float px) const;
    float Descent(float px) const; // negative: below the baseline
    float LineHeight(float px) const;
    float CapHeight(float px) const;

    void Draw(Canvas2D& canvas, std::string_view text, Vec2 pos, float px, Color colour, Align align = Align::Left,
              VAlign valign = VAlign::Baseline) const;
    void Draw(Canvas2D& canvas, std::string_view text, Vec2 pos, const TextStyle& style) const;

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
};

} // namespace tessera::gfx
