#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessera
{

// A sound the game can play: mono 16-bit samples, which is what the back ends play, at half the memory of
// floats. Clips are not changed once played, because back ends may keep their own copy of the samples.
struct AudioClip
{
    std::string name;
    int sampleRate = 44100;
    std::vector<std::int16_t> samples;
};

// Samples in -1..1 (values outside are clamped) as 16-bit samples.
std::vector<std::int16_t> ToPcm16(const std::vector<float>& samples);

} // namespace tessera
