#pragma once

#include "engine/Component.h"

#include <string>

namespace tessera
{

// Reports the game's numbered events to the analytics sink. Outlives scene loads.
class AnalyticsManager final : public Component
{
public:
    static Ref<AnalyticsManager> Instance;

    void Awake() override;
    void TrackEvent(const std::string& name);

    // What every caller does: report through the live instance, if there is one.
    static void Track(const std::string& name);
};

} // namespace tessera
