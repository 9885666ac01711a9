// tessera-bake-fonts OUTPUT DEPFILE: computes the distance fields of the interface's fonts, as installed in the
// client's default font folder, and writes them as a C++ source of BakedFontAtlas tables for the client to build
// in, so that its first frames show text without computing any. DEPFILE names the font files for the build. A
// font that is not there is left out with a warning: the client then bakes it as it draws.
#include "app/ByteTable.h"
#include "app/ClientOptions.h"
#include "app/InterfaceRenderer.h"
#include "app/gfx/Font.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using tessera::gfx::BakedFontAtlas;
using tessera::gfx::Font;

void WriteBytes(std::ofstream& out, const BakedFontAtlas& atlas)
{
    const std::size_t count = static_cast<std::size_t>(Font::kAtlasWidth) * static_cast<std::size_t>(atlas.height);
    tessera::app::WriteByteList(out, {atlas.pixels, count});
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fputs("usage: tessera-bake-fonts OUTPUT.cpp DEPFILE\n", stderr);
        return 64;
    }
    const tessera::app::InterfaceFonts fonts =
        tessera::app::InterfaceFonts::InFolder(tessera::app::ClientOptions{}.fontDir);
    std::ofstream out(argv[1]);
    out << "// Made by tessera-bake-fonts from " << fonts.regular << " and " << fonts.bold << ".\n"
        << "#include \"app/gfx/Font.h\"\n\nnamespace tessera::app\n{\nnamespace\n{\n";
    std::vector<BakedFontAtlas> atlases;
    for (const std::string& path : {fonts.regular, fonts.bold})
    {
        std::string error;
        std::optional<Font> font = Font::Load(path, error);
        if (!font)
        {
            std::fprintf(stderr, "tessera-bake-fonts: warning: %s; the game bakes it as it draws\n", error.c_str());
            continue;
        }
        std::vector<std::uint8_t> pixels;
        atlases.push_back(font->BakeEveryGlyph(pixels));
        out << "const std::uint8_t kAtlas" << atlases.size() << "[] = {\n";
        WriteBytes(out, atlases.back());
        out << "};\n";
    }
    out << "} // namespace\n\nextern const gfx::BakedFontAtlas kBakedFontAtlases[] = {\n";
    for (std::size_t i = 0; i < atlases.size(); ++i)
    {
        out << "    {" << atlases[i].fileSize << "u, " << atlases[i].fileChecksum << "u, " << atlases[i].height
            << ", kAtlas" << i + 1 << "},\n";
    }
    // An array has at least one element, even when no font was found.
    out << (atlases.empty() ? "    {},\n" : "")
        << "};\nextern const std::size_t kBakedFontAtlasCount = " << atlases.size()
        << ";\n} // namespace tessera::app\n";
    std::ofstream depfile(argv[2]);
    depfile << argv[1] << ": " << fonts.regular << " " << fonts.bold << "\n";
    return out && depfile ? 0 : 1;
}
