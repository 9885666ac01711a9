/*
 * Plays clips through OpenAL, with one OpenAL source per engine source and one cached buffer per
 * clip. Requests also go to the silent record in m_requests, which supplies the volume and muting
 * that ApplyGain turns into a gain. Whether something is playing is asked of OpenAL itself,
 * because the record has no clock.
 */
#include "engine/audio/OpenAlAudioDevice.h"

#include "engine/Log.h"

#include <AL/alext.h>
#include <cstdint>

namespace tessera
{

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::Open(std::string& failure)
{
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr)
    {
        failure = "no output device opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE)
    {
        if (context != nullptr)
        {
            // Each failure path releases what was opened so far, the context before its device.
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
        failure = "the output device gave no playback context";
        return nullptr;
    }
    return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(device, context));
}

OpenAlAudioDevice::OpenAlAudioDevice(ALCdevice* device, ALCcontext* context)
    : m_device(device), m_context(context),
      m_canDetectDisconnect(alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE)
{
}

OpenAlAudioDevice::~OpenAlAudioDevice()
{
    if (!m_voices.empty())
    {
        // Sources go first, since OpenAL refuses to delete a buffer still attached to one. Both
        // need the context, which is therefore destroyed after them, and the device is closed
        // last.
        alSourceStopv(static_cast<ALsizei>(m_voices.size()), m_voices.data());
        alDeleteSources(static_cast<ALsizei>(m_voices.size()), m_voices.data());
    }
    for (const auto& [clip, upload] : m_uploads)
    {
        if (upload.buffer != 0)
        {
            alDeleteBuffers(1, &upload.buffer);
        }
    }
    if (alcGetCurrentContext() == m_context)
    {
        alcMakeContextCurrent(nullptr);
    }
    alcDestroyContext(m_context);
    alcCloseDevice(m_device);
}

int OpenAlAudioDevice::CreateSource()
{
    // Clears any older error, so the check below concerns alGenSources alone.
    alGetError();
    ALuint voice = 0;
    alGenSources(1, &voice);
    if (alGetError() != AL_NO_ERROR)
    {
        Log::Write("Audio: no playback voice left");
        return 0;
    }
    // Game sounds are not placed in space: every voice sits on the listener.
    alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(voice, AL_POSITION, 0.0f, 0.0f, 0.0f);
    m_voices.push_back(voice);
    // Reached only on success, so the record and m_voices stay equally long and give the same ids.
    return m_requests->CreateSource();
}

void OpenAlAudioDevice::Play(int source, std::shared_ptr<const AudioClip> clip, bool loop)
{
    if (!IsKnown(source))
    {
        return;
    }
    const ALuint voice = Voice(source);
    // A source's buffer cannot be exchanged while it is playing, and a null or empty clip must
    // silence it too.
    alSourceStop(voice);
    // Recorded before the early returns, so a clip OpenAL refuses still counts as asked for.
    m_requests->Play(source, clip, loop);
    if (!clip || clip->samples.empty())
    {
        return;
    }
    const ALuint buffer = BufferFor(clip);
    if (buffer == 0)
    {
        return;
    }
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(voice);
}

void OpenAlAudioDevice::Stop(int source)
{
    if (IsKnown(source))
    {
        alSourceStop(Voice(source));
        m_requests->Stop(source);
    }
}

void OpenAlAudioDevice::SetMuted(int source, bool muted)
{
    // Recorded first, because ApplyGain reads the muting and volume back from the record.
    m_requests->SetMuted(source, muted);
    ApplyGain(source);
}

void OpenAlAudioDevice::SetVolume(int source, float volume)
{
    m_requests->SetVolume(source, volume);
    ApplyGain(source);
}

bool OpenAlAudioDevice::IsPlaying(int source) const
{
    if (!IsKnown(source))
    {
        return false;
    }
    // Remains the answer if OpenAL does not fill in a state.
    ALint state = AL_STOPPED;
    alGetSourcei(Voice(source), AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void OpenAlAudioDevice::Update()
{
    // The loss is logged once; after that the device is no longer polled.
    if (!m_canDetectDisconnect || m_disconnectReported)
    {
        return;
    }
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(m_device, ALC_CONNECTED, 1, &connected);
    if (connected == ALC_FALSE)
    {
        m_disconnectReported = true;
        Log::Write("Audio: the output device was lost; sound is off");
    }
}

bool OpenAlAudioDevice::IsSilent() const
{
    // Stays false even after the output device is lost.
    return false;
}

bool OpenAlAudioDevice::IsKnown(int source) const
{
    return source >= 1 && source <= static_cast<int>(m_voices.size());
}

ALuint OpenAlAudioDevice::Voice(int source) const
{
    // No range check here: callers test IsKnown first. Id 1 is index 0.
    return m_voices[static_cast<std::size_t>(source - 1)];
}

ALuint OpenAlAudioDevice::BufferFor(const std::shared_ptr<const AudioClip>& clip)
{
    // Keyed by address, not content: two equal clips get a buffer each, and samples changed after
    // the first play go unheard.
    if (const auto found = m_uploads.find(clip.get()); found != m_uploads.end())
    {
        return found->second.buffer;
    }
    const std::vector<std::int16_t>& pcm = clip->samples;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // The size is in bytes, so 44100 samples make 88200. Play has already turned away empty clips,
    // which pcm.front() relies on.
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(pcm.front())),
                 clip->sampleRate);
    if (alGetError() != AL_NO_ERROR)
    {
        alDeleteBuffers(1, &buffer);
        buffer = 0;
        Log::Write("Audio: clip \"" + clip->name + "\" could not be loaded");
    }
    // A refused clip is remembered too, so that it is reported once and not retried every time it is played.
    m_uploads.emplace(clip.get(), UploadedClip{clip, buffer});
    return buffer;
}

void OpenAlAudioDevice::ApplyGain(int source)
{
    if (IsKnown(source))
    {
        // Muting is a gain of 0 and not a pause, so the clip moves on unheard; unmuting restores
        // the recorded volume.
        alSourcef(Voice(source), AL_GAIN, IsMuted(source) ? 0.0f : Volume(source));
    }
}

std::unique_ptr<AudioDevice> OpenAudioDevice()
{
    std::string failure;
    // Open fills in the reason only when it returns null, and only then is it logged.
    if (std::unique_ptr<AudioDevice> device = OpenAlAudioDevice::Open(failure))
    {
        return device;
    }
    Log::Write("Audio: " + failure + "; sound is off");
    return MakeSilentAudioDevice();
}

} // namespace tessera
