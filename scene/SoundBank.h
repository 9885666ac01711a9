#pragma once

#include "Scripts/SceneContract.h"
#include "engine/audio/AudioClip.h"

#include <memory>
#include <vector>

namespace tessera
{

// The game's sound effects, synthesised at start-up, each named after its sound. The same clips every time.
std::vector<std::shared_ptr<AudioClip>> MakeEffectClips();

// The music: a calm pentatonic loop whose end runs into its start, for a looping source.
std::shared_ptr<AudioClip> MakeMusicClip();

struct SoundClips
{
    std::vector<std::shared_ptr<AudioClip>> effects;
    std::shared_ptr<AudioClip> music;
};

// Starts synthesising every clip on a thread of its own, so that a client opens its window meanwhile; the next
// TakeSoundClips receives them.
void StartSynthesisingSoundClips();
// The clips started above, waiting for them if need be, or else clips synthesised now.
SoundClips TakeSoundClips();

// Files every clip under the sound it is named after, once, so that nothing is looked up by name in play. A sound
// without a clip or with two, or a clip that no sound is named after, is an error that names it.
SoundClipsById ClipsBySound(SoundClips clips);

} // namespace tessera
