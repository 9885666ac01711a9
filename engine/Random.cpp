#include "engine/Random.h"

namespace tessera
{

int Random::Range(int a, int b)
{
    if (b <= a)
    {
        return a;
    }
    std::uniform_int_distribution<int> dist(a, b - 1);
    return dist(m_engine);
}

float Random::Range(float a, float b)
{
    // 2^24 + 1 equally likely steps from a to b, both ends included.
    constexpr std::uint32_t kSteps = 1u << 24;
    std::uniform_int_distribution<std::uint32_t> dist(0, kSteps);
    float t = static_cast<float>(dist(m_engine)) / static_cast<float>(kSteps);
    return a + (b - a) * t;
}

} // namespace tessera
