#include "Scripts/AudioManager.h"

#include "Scripts/GameManager.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Singleton.h"
#include "engine/audio/AudioSource.h"

namespace tessera
{

Ref<AudioManager> AudioManager::Instance;

void AudioManager::Awake()
{
    ClaimSingleton(Instance, *this);
}

void AudioManager::Start()
{
    RefreshGameManager();
}

void AudioManager::RefreshGameManager()
{
    if (!m_gameManager)
    {
        m_gameManager = GetScene().FindObjectOfType<GameManager>();
    }
}

void AudioManager::Play(const std::string& name)
{
    RefreshGameManager();
    if (m_gameManager && !m_gameManager->GetSettings().soundEffectToggleValue)
    {
        return;
    }
    for (const auto& clip : audioClips)
    {
        if (clip->name != name)
        {
            continue;
        }
        if (audioSource->clip != clip)
        {
            audioSource->clip = clip;
        }
        audioSource->Play();
        return;
    }
}

void AudioManager::Vibrate()
{
    RefreshGameManager();
}

void AudioManager::PlayEffect(const std::string& name)
{
    if (Instance)
    {
        Instance->Play(name);
    }
}

void AudioManager::VibrateDevice()
{
    if (Instance)
    {
        Instance->Vibrate();
    }
}

} // namespace tessera
