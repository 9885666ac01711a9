#pragma once

// Bytes read once and then kept by someone else (the distance fields built into the game, which their textures
// hold) need not stay in the game's memory: the system can take back the pages they were read into and reads them
// again from the game's file should they be needed.

#include <cstdint>
#include <span>

namespace tessera::gfx
{

// A hint that leaves the bytes as they are: the whole pages inside `bytes` are given back if they come from a file
// the system can read again, and are kept otherwise (bytes of the heap, a system without the hint).
void ReleasePages(std::span<const std::uint8_t> bytes);

} // namespace tessera::gfx
