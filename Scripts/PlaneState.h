#pragma once

#include <cstdint>

namespace tessera
{

// The three fixed values a plane's state can take.
enum class PlaneState : std::int32_t
{
    Empty = 0,
    Occupied = 1,
    Locked = 2,
};

} // namespace tessera
