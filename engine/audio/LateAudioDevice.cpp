/*
 * Records requests in the silent back end and, once a real device is present, forwards them to it
 * as well. m_sources grows in step with the record's sources, so one id fits both, while Voice
 * translates it to the real device's own id. TakeOver replays the recorded state in id order.
 */
#include "engine/audio/LateAudioDevice.h"

namespace tessera
{

void LateAudioDevice::TakeOver(std::unique_ptr<AudioDevice> device)
{
    if (m_device || !device)
    {
        return;
    }
    m_device = std::move(device);
    for (int id = 1; id <= static_cast<int>(m_sources.size()); ++id)
    {
        Source& source = m_sources[static_cast<std::size_t>(id - 1)];
        source.voice = m_device->CreateSource();
        // Volume and muting come before Play, so a muted loop does not sound for a moment at the
        // takeover.
        m_device->SetVolume(source.voice, m_requests->Volume(id));
        m_device->SetMuted(source.voice, m_requests->IsMuted(id));
        if (source.loop)
        {
            m_device->Play(source.voice, source.loop, true);
        }
    }
}

LateAudioDevice::Source* LateAudioDevice::Find(int source)
{
    return source >= 1 && source <= static_cast<int>(m_sources.size())
               ? &m_sources[static_cast<std::size_t>(source - 1)]
               : nullptr;
}

int LateAudioDevice::Voice(int source) const
{
    const Source* found = const_cast<LateAudioDevice*>(this)->Find(source);
    // Voice 0 makes the real device ignore the call, so callers need no check of their own.
    return found != nullptr ? found->voice : 0;
}

int LateAudioDevice::CreateSource()
{
    m_sources.push_back({m_device ? m_device->CreateSource() : 0, nullptr});
    return m_requests->CreateSource();
}

void LateAudioDevice::Play(int source, std::shared_ptr<const AudioClip> clip, bool loop)
{
    if (Source* found = Find(source))
    {
        // A one-off clears the remembered loop, because it has replaced it on the source;
        // otherwise the takeover would start the old loop.
        found->loop = loop ? clip : nullptr;
        if (m_device)
        {
            m_device->Play(found->voice, clip, loop);
        }
    }
    // Moved only here, as the last use of the clip.
    m_requests->Play(source, std::move(clip), loop);
}

void LateAudioDevice::Stop(int source)
{
    if (Source* found = Find(source))
    {
        // Forgotten, so that the takeover does not revive a stopped loop.
        found->loop = nullptr;
        if (m_device)
        {
            m_device->Stop(found->voice);
        }
    }
    m_requests->Stop(source);
}

void LateAudioDevice::SetMuted(int source, bool muted)
{
    if (m_device)
    {
        m_device->SetMuted(Voice(source), muted);
    }
    m_requests->SetMuted(source, muted);
}

void LateAudioDevice::SetVolume(int source, float volume)
{
    if (m_device)
    {
        m_device->SetVolume(Voice(source), volume);
    }
    m_requests->SetVolume(source, volume);
}

bool LateAudioDevice::IsPlaying(int source) const
{
    // A back end knows when a one-off sound has ended; before one takes over this answers what was asked.
    return m_device ? m_device->IsPlaying(Voice(source)) : m_requests->IsPlaying(source);
}

void LateAudioDevice::Update()
{
    if (m_device)
    {
        m_device->Update();
    }
}

bool LateAudioDevice::IsSilent() const
{
    return !m_device || m_device->IsSilent();
}

} // namespace tessera
