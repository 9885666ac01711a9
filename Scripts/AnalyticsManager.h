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
// SDK has finished initialising are dropped. Each host has its own, which outlives scene loads.
class AnalyticsManager final : public Component
{
public:
    // The host's advertisement SDK, handed in by the scene.
    Ref<ads::AdSdk> m_sdk;

    void TrackEvent(const std::string& eventName);
};

} // namespace tessera
