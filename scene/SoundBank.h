#pragma once

#include "Scripts/SceneContract.h"
#include "engine/audio/AudioClip.h"

#include <memory>
#include <vector>

namespace tessera
{

// The game's sound effects, synthesised at start-up, each named after its sound. The same clips every time.
std::vector<std::shared_ptr<AudioClip>> MakeEffectClips();

// The music: a calm pentatonic loop whose end runs into its start, for a looping source.
std::shared_ptr<AudioClip> MakeMusicClip();

struct SoundClips
{
    std::vector<std::shared_ptr<AudioClip>> effects;
    std::shared_ptr<AudioClip> music;
};

// Every clip, synthesised now (a while: most of it the music).
SoundClips MakeSoundClips();

// For a front end that draws its first frames before it synthesises its sounds: every clip with its name but no
// samples yet, for the scene to hold, and later the samples of clips made by MakeSoundClips (which any thread may
// run) filled into those same clips. Fill on the thread that plays sound, before any of the clips is played aloud.
class PostponedSoundClips
{
public:
    PostponedSoundClips();
    const SoundClips& Clips() const { return m_clips; }
    void Fill(SoundClips made);

private:
    SoundClips m_clips;
};

// Files every clip under the sound it is named after, once, so that nothing is looked up by name in play. A sound
// without a clip or with two, or a clip that no sound is named after, is an error that names it.
SoundClipsById ClipsBySound(SoundClips clips);

} // namespace tessera
