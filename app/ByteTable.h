#pragma once

// How the build's bake tools write bytes into the C++ sources they make: a comma-separated list, 32 a line.

#include <cstdint>
#include <ostream>
#include <span>

namespace tessera::app
{

inline void WriteByteList(std::ostream& out, std::span<const std::uint8_t> bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        out << static_cast<int>(bytes[i]) << (i % 32 == 31 ? ",\n" : ",");
    }
}

} // namespace tessera::app
