// tessera-bake-atlases OUTPUT: computes the distance atlases of the interface icons and the tile symbols and writes
// them, packed, as a C++ source for the client to build in, so that starting the game only unpacks and uploads them.
#include "app/ByteTable.h"
#include "app/gfx/IconShapes.h"
#include "app/gfx/SymbolShapes.h"

#include <cstdio>
#include <fstream>

namespace
{

using namespace tessera::gfx;

void WriteAtlas(std::ofstream& out, const char* name, const DistanceAtlasLayout& layout, ShapeDistances shapes)
{
    const std::vector<std::uint8_t> texels = PackDistanceTexels(layout, BakeDistanceTexels(layout, shapes));
    out << "namespace\n{\nconst std::uint8_t k" << name << "[] = {\n";
    tessera::app::WriteByteList(out, texels);
    out << "};\n} // namespace\nextern const std::span<const std::uint8_t> kPacked" << name << "Texels(k" << name
        << ", " << texels.size() << "u);\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fputs("usage: tessera-bake-atlases OUTPUT.cpp\n", stderr);
        return 64;
    }
    std::ofstream out(argv[1]);
    out << "// Made by tessera-bake-atlases.\n#include \"app/gfx/IconShapes.h\"\n#include \"app/gfx/SymbolShapes.h\"\n"
           "\nnamespace tessera::gfx\n{\n";
    WriteAtlas(out, "Icon", kIconLayout, IconShape);
    WriteAtlas(out, "Symbol", kSymbolLayout, SymbolShape);
    out << "} // namespace tessera::gfx\n";
    return out ? 0 : 1;
}
