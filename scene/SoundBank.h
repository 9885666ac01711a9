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

// Starts synthesising the effects on a thread of its own, so that a client opens its window meanwhile, and leaves
// the music, by far the longest to make, until the client has drawn its first frame: the next TakeSoundClips
// receives the effects and a music clip without samples, which FillPostponedMusic completes.
void StartSynthesisingSoundClips();
// The clips started above, waiting for the effects if need be, or else every clip synthesised now.
SoundClips TakeSoundClips();
// Gives the music clip handed out without samples those of `made` (a MakeMusicClip, which any thread may
// synthesise). On the thread that plays sound, before the music is played aloud; nothing happens when no music
// was handed out without samples.
void FillPostponedMusic(AudioClip made);

} // namespace tessera
