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

// Starts synthesising every clip on a thread of its own, so that a client opens its window meanwhile; the next
// TakeSoundClips receives them.
void StartSynthesisingSoundClips();
// The clips started above, waiting for them if need be, or else clips synthesised now.
SoundClips TakeSoundClips();

} // namespace tessera
