/*
 * Plays effects by id through a single audio source, subject to the sound setting.
 */
#include "Scripts/AudioManager.h"

#include "Scripts/GameManager.h"
#include "engine/audio/AudioSource.h"

namespace tessera
{

void AudioManager::PlayEffect(SoundId id)
{
    // Without a game manager there is no setting to ask, so the effect plays.
    if (m_gameManager && !m_gameManager->GetSettings().soundEffectToggleValue)
    {
        return;
    }
    const std::shared_ptr<const AudioClip>& clip = audioClips[static_cast<std::size_t>(id)];
    if (audioSource->clip != clip)
    {
        audioSource->clip = clip;
    }
    audioSource->Play();
}

} // namespace tessera
