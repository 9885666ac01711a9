#pragma once

#include "engine/Component.h"
#include "engine/audio/AudioClip.h"

#include <memory>
#include <string>
#include <vector>

namespace tessera
{

class AudioSource;
class GameManager;

// The one way the game makes sound: effects by name on one source, and the music source. Outlives scene loads.
class AudioManager final : public Component
{
public:
    static Ref<AudioManager> Instance;

    std::vector<std::shared_ptr<const AudioClip>> audioClips;
    Ref<AudioSource> audioSource;
    Ref<AudioSource> bgAudioSource;
    Ref<GameManager> m_gameManager;

    void Awake() override;
    void Start() override;
    void Play(const std::string& name);
    void Vibrate();

    // What every caller does: play through the live instance, if there is one.
    static void PlayEffect(const std::string& name);
    static void VibrateDevice();

private:
    void RefreshGameManager();
};

} // namespace tessera
