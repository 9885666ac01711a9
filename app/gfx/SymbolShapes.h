#pragma once

// The tile symbols' shapes and their distance atlas, which the game's build bakes from them.

#include "app/gfx/DistanceTexels.h"
#include "app/gfx/HexRenderer.h"

#include <cstdint>
#include <span>

namespace tessera::gfx
{

// The tile symbols and the padlock; a cell holds the padlock, which is larger, and its soft edge.
inline constexpr DistanceAtlasLayout kSymbolLayout{kLockSymbol + 1, 80, 3.0f, 0.5f, false};

// The distance of tile symbol 0..kSymbolCount-1, or of the padlock (kLockSymbol), in x.
shape::V2 SymbolShape(int symbol, shape::V2 p);

// PackDistanceTexels of BakeDistanceTexels(kSymbolLayout, SymbolShape), made when the game is built.
extern const std::span<const std::uint8_t> kPackedSymbolTexels;

} // namespace tessera::gfx
