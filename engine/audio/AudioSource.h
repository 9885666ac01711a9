/*
 * Declares a component that holds a clip with its playback settings and plays it through one
 * device source.
 */
#pragma once

#include "engine/Component.h"
#include "engine/audio/AudioClip.h"

#include <memory>

namespace tessera
{

// One playback voice of the scene's audio device.
class AudioSource final : public Component
{
public:
    std::shared_ptr<const AudioClip> clip;
    // Read when Play is called; a later change waits for the next Play.
    bool loop = false;
    bool playOnAwake = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Play();
    void Stop();
    bool Mute() const { return m_mute; }
    void SetMute(bool mute);
    void SetVolume(float volume);
    bool IsPlaying() const;

private:
    class AudioDevice* Device() const;
    // Stays 0, an id devices ignore, until Awake gets one.
    int m_source = 0;
    bool m_mute = false;
};

} // namespace tessera
