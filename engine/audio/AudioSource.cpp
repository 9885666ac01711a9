/*
 * Forwards a component's playback calls to the scene's audio device under the source id obtained
 * in Awake. The device is looked up on each call, and without one the calls do nothing.
 */
#include "engine/audio/AudioSource.h"

#include "engine/Scene.h"
#include "engine/audio/AudioDevice.h"

namespace tessera
{

AudioDevice* AudioSource::Device() const
{
    return GetScene().GetServices().audio;
}

void AudioSource::Awake()
{
    if (AudioDevice* device = Device())
    {
        m_source = device->CreateSource();
    }
}

void AudioSource::Start()
{
    if (playOnAwake)
    {
        Play();
    }
}

void AudioSource::OnDestroy()
{
    // The device interface has no way to give a source back, so the voice is only silenced.
    Stop();
}

void AudioSource::Play()
{
    if (AudioDevice* device = Device())
    {
        device->Play(m_source, clip, loop);
    }
}

void AudioSource::Stop()
{
    if (AudioDevice* device = Device())
    {
        device->Stop(m_source);
    }
}

void AudioSource::SetMute(bool mute)
{
    // Kept here too, so Mute answers even without a device.
    m_mute = mute;
    if (AudioDevice* device = Device())
    {
        device->SetMuted(m_source, mute);
    }
}

void AudioSource::SetVolume(float volume)
{
    if (AudioDevice* device = Device())
    {
        device->SetVolume(m_source, volume);
    }
}

bool AudioSource::IsPlaying() const
{
    AudioDevice* device = Device();
    return device && device->IsPlaying(m_source);
}

} // namespace tessera
