#pragma once

#include <cstdint>
#include <random>

namespace tessera
{

// The one seedable generator of game logic. The same seed and the same input give the same run.
class Random
{
public:
    explicit Random(std::uint64_t seed = 1) : m_engine(seed) {}

    void Seed(std::uint64_t seed) { m_engine.seed(seed); }

    // Uniform integer with a <= x < b; a when a >= b.
    int Range(int a, int b);
    // Uniform float with both ends included.
    float Range(float a, float b);
    // Uniform float in [0, 1], both ends included.
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937_64 m_engine;
};

} // namespace tessera
