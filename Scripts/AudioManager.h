#pragma once

#include "Scripts/SceneContract.h"
#include "engine/Component.h"

namespace tessera
{

class AudioSource;
class GameManager;

// The one way the game makes sound: effects by id on one source, and the music source. Each host has its own,
// which outlives scene loads.
class AudioManager final : public Component
{
public:
    SoundClipsById audioClips;
    Ref<AudioSource> audioSource;
    Ref<AudioSource> bgAudioSource;
    // The controller of the scene in play, whose setting says whether effects sound; every scene build hands in
    // its own.
    Ref<GameManager> m_gameManager;

    // One effect sounds at a time: a new one cuts the one still sounding.
    void PlayEffect(SoundId id);
    // Every burst calls it; the front ends vibrate for the burst themselves, so the game's call changes nothing.
    void Vibrate() {}
};

} // namespace tessera
