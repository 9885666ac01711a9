#pragma once

#include "engine/Render.h"
#include "engine/gfx/Image.h"

#include <memory>

namespace tessera
{

// What decoding one downloaded avatar may cost: it is shown at about a hundred pixels, so anything far larger is
// refused before its pixels are allocated.
DecodeLimits AvatarDecodeLimits();

// The texture that shows a decoded avatar picture.
std::shared_ptr<Texture> AvatarTextureOf(const Bitmap& picture);

} // namespace tessera
