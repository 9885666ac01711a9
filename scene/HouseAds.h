#pragma once

#include "engine/ads/AdNetwork.h"

#include <cstdint>
#include <memory>

namespace tessera
{

class Scene;

// Serves the game's advertisements from the house network with the designer's settings. The network fills
// nothing while the game is on its first level, so no full-screen advertisement covers a newcomer's guided
// level; from level 2 on it fills as its settings say.
std::shared_ptr<ads::HouseAdNetwork> UseHouseAds(Scene& scene, const ads::HouseAdSettings& settings,
                                                 std::uint64_t seed);

} // namespace tessera
