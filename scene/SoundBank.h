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

// Every clip, synthesised now (a while: most of it the music).
SoundClips MakeSoundClips();
// For a client that draws its first frames before it synthesises its sounds: while postponing, TakeSoundClips
// hands out every clip with its name but no samples yet, and FillPostponedSoundClips gives the clips handed out
// so the samples of clips made by MakeSoundClips (which any thread may run). Call it on the thread that plays
// sound, before any of the clips is played aloud.
void PostponeSoundClips(bool postpone);
// The clips for the game's scene: without samples while postponing, or else every clip synthesised now.
SoundClips TakeSoundClips();
void FillPostponedSoundClips(SoundClips made);

// Files every clip under the sound it is named after, once, so that nothing is looked up by name in play. A sound
// without a clip or with two, or a clip that no sound is named after, is an error that names it.
SoundClipsById ClipsBySound(SoundClips clips);

} // namespace tessera
