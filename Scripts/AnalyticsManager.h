#pragma once

#include "engine/Component.h"

#include <string>

namespace tessera
{

namespace ads
{
class AdSdk;
} // namespace ads

// Reports the game's numbered events through the advertisement SDK's event tracking. Events sent before the
// SDK has finished initialising are dropped. Outlives scene loads.
class AnalyticsManager final : public Component
{
public:
    static Ref<AnalyticsManager> Instance;

    void Awake() override;
    void TrackEvent(const std::string& eventName);

    // What every caller does: report through the live instance, if there is one.
    static void Track(const std::string& eventName);

private:
    Ref<ads::AdSdk> m_sdk;
};

} // namespace tessera
