#pragma once

// A house network that fills every request at once and never fails, so a test's advertisements depend only on
// the pacing under test.

#include "engine/ads/AdNetwork.h"

namespace tessera::testing
{

inline ads::HouseAdSettings AlwaysFilling()
{
    ads::HouseAdSettings settings;
    settings.fillRate = 1;
    settings.failureRate = 0;
    return settings;
}

} // namespace tessera::testing
