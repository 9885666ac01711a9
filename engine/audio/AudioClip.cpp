/*
 * Converts float samples to 16-bit ones by clamping, scaling and rounding to nearest: 0.5 becomes
 * 16384, and -1 becomes -32767, not -32768.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace tessera
{

std::vector<std::int16_t> ToPcm16(const std::vector<float>& samples)
{
    std::vector<std::int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(),
                   [](float sample)
                   { return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f)); });
    return pcm;
}

} // namespace tessera
