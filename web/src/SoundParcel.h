#pragma once

// The game's sound clips packed into one run of bytes, as the sound worker sends them to the page: every clip's
// name, sample rate and samples, the effects first and the music last.

#include "scene/SoundBank.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace tessera::web
{

std::vector<char> PackSoundClips(const SoundClips& clips);
// Empty when the bytes are not a whole parcel.
std::optional<SoundClips> UnpackSoundClips(const char* bytes, std::size_t size);

} // namespace tessera::web
