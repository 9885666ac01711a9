#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

namespace tessera
{

// Whole numbers print without decimals (30, 130).
inline std::string NumberText(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// Truncated towards zero; a float past the int range (the largest level's target) stays at its end.
inline int TruncatedToInt(float value)
{
    constexpr float kIntRange = 2147483648.0f;
    if (value >= kIntRange)
    {
        return std::numeric_limits<int>::max();
    }
    return value <= -kIntRange ? std::numeric_limits<int>::min() : static_cast<int>(value);
}

// Counts, gold and the level number stop at the ends of int rather than wrapping.
inline int CappedSum(int a, int b)
{
    std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace tessera
