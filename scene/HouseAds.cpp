#include "scene/HouseAds.h"

#include "Scripts/GameManager.h"
#include "engine/Scene.h"
#include "engine/ads/AdSdk.h"

namespace tessera
{

std::shared_ptr<ads::HouseAdNetwork> UseHouseAds(Scene& scene, const ads::HouseAdSettings& settings, std::uint64_t seed)
{
    auto network = std::make_shared<ads::HouseAdNetwork>(settings, seed);
    if (ads::AdSdk* sdk = ads::AdSdk::Find(scene))
    {
        sdk->SetNetwork(network);
    }
    // Level 1 is reached again only by a player who has never won it, or who has erased their progress.
    network->HoldFills(true);
    scene.AddFrameHook(
        [&scene, held = std::weak_ptr<ads::HouseAdNetwork>(network)]
        {
            auto* game = scene.FindObjectOfType<GameManager>();
            if (auto network = held.lock(); network && game)
            {
                network->HoldFills(game->levelNo == 1);
            }
        });
    return network;
}

} // namespace tessera
