#pragma once

#include <string>
#include <vector>

namespace tessera
{

// A sound the game can play: mono samples in -1..1. Clips are not changed once played, because back ends may
// keep their own copy of the samples.
struct AudioClip
{
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;
};

} // namespace tessera
