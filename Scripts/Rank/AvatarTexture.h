#pragma once

#include "engine/Render.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tessera
{

// Turns downloaded bytes into an avatar texture; null unless they are a PNG picture of a sensible size.
std::shared_ptr<Texture> DecodeAvatarTexture(const std::vector<std::uint8_t>& bytes);

} // namespace tessera
