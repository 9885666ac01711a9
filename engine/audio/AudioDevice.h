#pragma once

#include "engine/audio/AudioClip.h"

#include <memory>
#include <string>

namespace tessera
{

// Where the game's sounds go. A source is one playback voice; the game uses one for effects and one for music.
// Every call comes from the main thread; unknown source ids are ignored and queries about them answer
// "nothing" (not playing, no clip, count 0, volume 0, not looping, not muted).
class AudioDevice
{
public:
    virtual ~AudioDevice() = default;

    // A new playback voice; ids start at 1. Returns 0 when the back end has no voice left.
    virtual int CreateSource() = 0;
    // Plays the clip from its start, cutting whatever the source played. A null clip only stops the source.
    virtual void Play(int source, std::shared_ptr<const AudioClip> clip, bool loop) = 0;
    virtual void Stop(int source) = 0;
    // A muted source keeps playing unheard, so that unmuting music resumes it where it is.
    virtual void SetMuted(int source, bool muted) = 0;
    // Volume 0..1 (values outside are clamped); kept while muted.
    virtual void SetVolume(int source, float volume) = 0;
    virtual bool IsPlaying(int source) const = 0;
    // Once per frame on the main thread; cheap.
    virtual void Update() = 0;
    // True for the back end that plays nothing.
    virtual bool IsSilent() const = 0;

    // What the game asked of a source, so that tests can check it on any back end.
    // The name of the clip the source holds (the last one played), empty before the first.
    virtual std::string CurrentClipName(int source) const = 0;
    // How many times Play started a clip on the source.
    virtual int PlayCount(int source) const = 0;
    virtual bool IsLooping(int source) const = 0;
    virtual bool IsMuted(int source) const = 0;
    virtual float Volume(int source) const = 0;
};

// Plays nothing but remembers what it was asked. It has no clock: a clip plays until it is stopped or replaced.
std::unique_ptr<AudioDevice> MakeSilentAudioDevice();

// A back end whose output cannot tell what it was asked (OpenAL knows only what is sounding; a late back end has
// no output yet) keeps every request in a silent back end too, and answers the questions about them from it.
class RequestKeepingAudioDevice : public AudioDevice
{
public:
    std::string CurrentClipName(int source) const final { return m_requests->CurrentClipName(source); }
    int PlayCount(int source) const final { return m_requests->PlayCount(source); }
    bool IsLooping(int source) const final { return m_requests->IsLooping(source); }
    bool IsMuted(int source) const final { return m_requests->IsMuted(source); }
    float Volume(int source) const final { return m_requests->Volume(source); }

protected:
    RequestKeepingAudioDevice() : m_requests(MakeSilentAudioDevice()) {}

    // What the game asked of each source; every request is passed on to it.
    const std::unique_ptr<AudioDevice> m_requests;
};

// OpenAL when an output device opens; otherwise the silent back end and exactly one log line saying so.
std::unique_ptr<AudioDevice> OpenAudioDevice();

} // namespace tessera
