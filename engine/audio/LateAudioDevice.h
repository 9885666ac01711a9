#pragma once

#include "engine/audio/AudioDevice.h"

#include <memory>
#include <vector>

namespace tessera
{

// Stands in for a sound back end that is opened once the game is already running (opening one takes longer than
// a frame). Until then it keeps what the game asks of each source; the back end that takes over gets the sources,
// their volume, their muting and the loops they play, and from then on every request. One-off sounds asked for
// before are not played late.
class LateAudioDevice final : public RequestKeepingAudioDevice
{
public:
    // Hands the sources over to `device` and passes every later request on to it. Only the first call counts.
    void TakeOver(std::unique_ptr<AudioDevice> device);
    bool TakenOver() const { return m_device != nullptr; }

    int CreateSource() override;
    void Play(int source, std::shared_ptr<const AudioClip> clip, bool loop) override;
    void Stop(int source) override;
    void SetMuted(int source, bool muted) override;
    void SetVolume(int source, float volume) override;
    bool IsPlaying(int source) const override;
    void Update() override;
    // Silent until a back end that plays has taken over.
    bool IsSilent() const override;

private:
    struct Source
    {
        // The back end's id for it; 0 (which back ends ignore) before the takeover or when it had no voice left.
        int voice = 0;
        // The loop it was last asked to play, unless stopped since: the back end starts it when it takes over.
        std::shared_ptr<const AudioClip> loop;
    };

    // Null for an id that was never handed out.
    Source* Find(int source);
    int Voice(int source) const;

    std::unique_ptr<AudioDevice> m_device;
    std::vector<Source> m_sources;
};

} // namespace tessera
