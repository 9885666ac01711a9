#pragma once

// The interface icons' shapes and their distance atlas, which the game's build bakes from them.

#include "app/gfx/Canvas2D.h"
#include "app/gfx/DistanceTexels.h"

#include <cstdint>
#include <span>

namespace tessera::gfx
{

// Icons are laid out on a [-1, 1] square, y up; the atlas cell spans the icon's square and the soft edge around it.
inline constexpr DistanceAtlasLayout kIconLayout{kIconCount, 160, 2.5f, 0.35f, true};

// The (silhouette, detail) distances of an icon, by its number in `Icon`.
shape::V2 IconShape(int icon, shape::V2 p);

// PackDistanceTexels of BakeDistanceTexels(kIconLayout, IconShape), made when the game is built.
extern const std::span<const std::uint8_t> kPackedIconTexels;

} // namespace tessera::gfx
