/*
 * Builds the game scene around services that the host owns and gives the bot and the tools access
 * to it. The short constructor fills in silent audio and no HTTP client, and the full one builds
 * the scene before it returns. The accessors search the scene on each call and dereference the
 * result, so an object of that type must be there.
 */
#include "tools/sim/GameHost.h"

#include "Scripts/GameManager.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/TilesHolderChecker.h"
#include "Scripts/TilesHolderSpawner.h"
#include "engine/ads/AdSdk.h"
#include "scene/GameSceneBuilder.h"
#include "scene/HouseAds.h"

namespace tessera
{

GameHost::GameHost(std::unique_ptr<KeyValueStore> store, std::unique_ptr<EventSink> events, std::uint64_t seed,
                   const GameData& data)
    : GameHost(std::move(store), std::move(events), MakeSilentAudioDevice(), nullptr, seed, data)
{
}

GameHost::GameHost(std::unique_ptr<KeyValueStore> store, std::unique_ptr<EventSink> events,
                   std::unique_ptr<AudioDevice> audio, HttpClient* http, std::uint64_t seed, const GameData& data)
    : m_store(std::move(store)), m_events(std::move(events)), m_audio(std::move(audio)), m_data(data),
      m_scene(Services{m_store.get(), m_audio.get(), http, m_events.get(), &m_clock}, seed), m_driver(m_scene)
{
    m_scene.SetScreenSize(1080, 1920);
    // The builder keeps `this` and reads m_data when it runs, so the host must not move.
    m_scene.SetBuilder([this](Scene& s) { BuildGameScene(s, m_data); });
    m_scene.BuildNow();
}

void GameHost::SetAdNetwork(std::shared_ptr<ads::AdNetwork> network)
{
    // Without an AdSdk in the scene the network is dropped.
    if (ads::AdSdk* sdk = ads::AdSdk::Find(m_scene))
    {
        sdk->SetNetwork(std::move(network));
    }
}

void GameHost::UseHouseAds(std::uint64_t seed)
{
    tessera::UseHouseAds(m_scene, m_data.houseAds, seed);
}

GameManager& GameHost::Game() const
{
    return *m_scene.FindObjectOfType<GameManager>();
}

PlaneManager& GameHost::Board() const
{
    return *m_scene.FindObjectOfType<PlaneManager>();
}

TilesHolderSpawner& GameHost::Tray() const
{
    return *m_scene.FindObjectOfType<TilesHolderSpawner>();
}

TilesHolderChecker& GameHost::Checker() const
{
    return *m_scene.FindObjectOfType<TilesHolderChecker>();
}

} // namespace tessera
