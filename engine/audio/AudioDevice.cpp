/*
 * Implements the back end that makes no sound: requests are written into one SourceState per
 * source, and the queries read them back. Other back ends can therefore use it as their record of
 * what was asked. Since Update does nothing, a one-off clip counts as playing until Stop, a null
 * clip or another Play changes that.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <vector>

namespace tessera
{

namespace
{

class SilentAudioDevice final : public AudioDevice
{
public:
    int CreateSource() override
    {
        m_sources.emplace_back();
        // The id is the count after adding, so the first source gets 1 and 0 stays free to mean
        // none.
        return static_cast<int>(m_sources.size());
    }

    void Play(int source, std::shared_ptr<const AudioClip> clip, bool loop) override
    {
        SourceState* state = Find(source);
        if (state == nullptr)
        {
            return;
        }
        // A null clip acts like Stop: the last clip, its loop flag and the play count remain.
        if (!clip)
        {
            state->playing = false;
            return;
        }
        // Read before the clip is moved away below. An empty clip is held and counted but does not
        // play.
        state->playing = !clip->samples.empty();
        state->loop = loop;
        state->clip = std::move(clip);
        ++state->playCount;
    }

    void Stop(int source) override
    {
        if (SourceState* state = Find(source))
        {
            state->playing = false;
        }
    }

    void SetMuted(int source, bool muted) override
    {
        if (SourceState* state = Find(source))
        {
            state->muted = muted;
        }
    }

    void SetVolume(int source, float volume) override
    {
        if (SourceState* state = Find(source))
        {
            // Clamped on storing, so Volume answers with the value in effect: 1.5 is read back as
            // 1.
            state->volume = std::clamp(volume, 0.0f, 1.0f);
        }
    }

    bool IsPlaying(int source) const override
    {
        const SourceState* state = Find(source);
        return state != nullptr && state->playing;
    }

    void Update() override {}

    bool IsSilent() const override { return true; }

    std::string CurrentClipName(int source) const override
    {
        const SourceState* state = Find(source);
        return state != nullptr && state->clip ? state->clip->name : std::string();
    }

    int PlayCount(int source) const override
    {
        const SourceState* state = Find(source);
        return state != nullptr ? state->playCount : 0;
    }

    bool IsLooping(int source) const override
    {
        const SourceState* state = Find(source);
        return state != nullptr && state->loop;
    }

    bool IsMuted(int source) const override
    {
        const SourceState* state = Find(source);
        return state != nullptr && state->muted;
    }

    float Volume(int source) const override
    {
        const SourceState* state = Find(source);
        return state != nullptr ? state->volume : 0.0f;
    }

private:
    struct SourceState
    {
        std::shared_ptr<const AudioClip> clip;
        bool loop = false;
        bool playing = false;
        bool muted = false;
        float volume = 1.0f;
        int playCount = 0;
    };

    SourceState* Find(int source)
    {
        // Ids are 1-based and the vector 0-based: with two sources, 1 and 2 are found while 0 and
        // 3 give null.
        return source >= 1 && source <= static_cast<int>(m_sources.size()) ? &m_sources[source - 1] : nullptr;
    }

    // The cast only shares the range check; the result is const again.
    const SourceState* Find(int source) const { return const_cast<SilentAudioDevice*>(this)->Find(source); }

    std::vector<SourceState> m_sources;
};

} // namespace

std::unique_ptr<AudioDevice> MakeSilentAudioDevice()
{
    return std::make_unique<SilentAudioDevice>();
}

} // namespace tessera
