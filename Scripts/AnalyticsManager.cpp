#include "Scripts/AnalyticsManager.h"

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Singleton.h"
#include "engine/ads/AdSdk.h"

namespace tessera
{

Ref<AnalyticsManager> AnalyticsManager::Instance;

void AnalyticsManager::Awake()
{
    if (ClaimSingleton(Instance, *this))
    {
        m_sdk = ads::AdSdk::Find(GetScene());
    }
}

void AnalyticsManager::TrackEvent(const std::string& eventName)
{
    if (m_sdk && m_sdk->IsInitialized())
    {
        m_sdk->TrackEvent(eventName);
    }
}

void AnalyticsManager::Track(const std::string& eventName)
{
    if (Instance)
    {
        Instance->TrackEvent(eventName);
    }
}

} // namespace tessera
