#include "Scripts/AnalyticsManager.h"

#include "engine/Analytics.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace tessera
{

Ref<AnalyticsManager> AnalyticsManager::Instance;

void AnalyticsManager::Awake()
{
    if (Instance && Instance.Get() != this)
    {
        GetScene().Destroy(GetNode());
        return;
    }
    Instance = this;
    GetScene().DontDestroyOnLoad(GetNode());
}

void AnalyticsManager::TrackEvent(const std::string& name)
{
    if (EventSink* sink = GetScene().GetServices().analytics)
    {
        sink->TrackEvent(name);
    }
}

void AnalyticsManager::Track(const std::string& name)
{
    if (Instance)
    {
        Instance->TrackEvent(name);
    }
}

} // namespace tessera
