/*
 * Forwards events by name to the SDK once it reports itself initialised.
 */
#include "Scripts/AnalyticsManager.h"

#include "engine/ads/AdSdk.h"

namespace tessera
{

void AnalyticsManager::TrackEvent(const std::string& eventName)
{
    if (m_sdk && m_sdk->IsInitialized())
    {
        m_sdk->TrackEvent(eventName);
    }
}

} // namespace tessera
