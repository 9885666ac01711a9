#pragma once

#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessera
{

// Plays through the default OpenAL output device. Each distinct clip is uploaded once, to a buffer that lives as
// long as the device (the device keeps the clip alive, so its address stays a valid cache key).
class OpenAlAudioDevice final : public RequestKeepingAudioDevice
{
public:
    // The default output device with a current context, or null and the reason in `failure`.
    static std::unique_ptr<OpenAlAudioDevice> Open(std::string& failure);

    ~OpenAlAudioDevice() override;
    OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
    OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

    int CreateSource() override;
    void Play(int source, std::shared_ptr<const AudioClip> clip, bool loop) override;
    void Stop(int source) override;
    void SetMuted(int source, bool muted) override;
    void SetVolume(int source, float volume) override;
    bool IsPlaying(int source) const override;
    void Update() override;
    bool IsSilent() const override;

private:
    struct UploadedClip
    {
        std::shared_ptr<const AudioClip> clip;
        ALuint buffer = 0;
    };

    OpenAlAudioDevice(ALCdevice* device, ALCcontext* context);

    bool IsKnown(int source) const;
    ALuint Voice(int source) const;
    // The clip's buffer, uploaded on first use; 0 when OpenAL refused it.
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void ApplyGain(int source);

    ALCdevice* m_device;
    ALCcontext* m_context;
    std::vector<ALuint> m_voices;
    std::unordered_map<const AudioClip*, UploadedClip> m_uploads;
    bool m_canDetectDisconnect;
    bool m_disconnectReported = false;
};

} // namespace tessera
