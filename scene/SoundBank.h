#pragma once

#include "engine/audio/AudioClip.h"

#include <memory>
#include <vector>

namespace tessera
{

// The game's sound effects, synthesised at start-up: "Click", "TilePlace", "TileReturn", "TileDestroy", "good",
// "excellent", "unbelievable", "Win", "Retry" and "NewTiles". The same clips every time.
std::vector<std::shared_ptr<AudioClip>> MakeEffectClips();

// "Music": a calm pentatonic loop whose end runs into its start, for a looping source.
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

} // namespace tessera
