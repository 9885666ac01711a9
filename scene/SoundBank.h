#pragma once

#include "engine/audio/AudioClip.h"

#include <memory>
#include <vector>

namespace tessera
{

// The game's sound effects, synthesised at start-up: "Click", "TilePlace", "TileDestroy", "good", "excellent",
// "unbelievable", "Win", "Retry" and "NewTiles". The same clips every time.
std::vector<std::shared_ptr<AudioClip>> MakeEffectClips();

// "Music": a calm pentatonic loop whose end runs into its start, for a looping source.
std::shared_ptr<AudioClip> MakeMusicClip();

} // namespace tessera
