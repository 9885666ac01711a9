/*
 * Assembles a playable game: empty services are filled with defaults, the scene gets pointers to
 * them, and the service components are made before the scene's builder first runs. The builder
 * stays registered with the scene and reads the host's members each time it is called, so they
 * have to live as long as the scene. The accessors for the game, board, tray and checker search
 * the scene on each call.
 */
#include "host/GameHost.h"

#include "Scripts/GameManager.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/TilesHolderChecker.h"
#include "Scripts/TilesHolderSpawner.h"
#include "engine/ads/AdSdk.h"
#include "engine/net/HttpClient.h"
#include "engine/store/MemoryStore.h"
#include "scene/GameSceneBuilder.h"
#include "scene/HouseAds.h"

#include <utility>

namespace tessera
{

namespace
{

// The scene is built at this size; a front end sets its own before the first frame.
constexpr int kBuildWidth = 1080;
constexpr int kBuildHeight = 1920;

GameServices WithDefaults(GameServices services)
{
    if (!services.store)
    {
        services.store = std::make_shared<MemoryStore>();
    }
    if (!services.events)
    {
        services.events = std::make_unique<MemoryEventSink>();
    }
    if (!services.audio)
    {
        services.audio = MakeSilentAudioDevice();
    }
    // Music alone decides: a set of clips without it is replaced whole, whatever else it holds.
    if (!services.sounds.music)
    {
        services.sounds = MakeSoundClips();
    }
    if (!services.clock)
    {
        services.clock = std::make_unique<SystemClock>();
    }
    return services;
}

} // namespace

// The scene takes raw pointers into m_services, which is declared before it and so is built
// earlier and destroyed later. The `services` parameter has been moved from by then, so the body
// reads m_services only.
GameHost::GameHost(GameServices services, std::uint64_t seed, const GameData& data)
    : m_services(WithDefaults(std::move(services))), m_data(data),
      m_scene(Services{m_services.store.get(), m_services.audio.get(), m_services.http, m_services.events.get(),
                       m_services.clock.get()},
              seed),
      m_driver(m_scene), m_controls(m_scene)
{
    m_scene.SetScreenSize(kBuildWidth, kBuildHeight);
    // The exchange hands the clips over and leaves m_services.sounds empty. This comes before
    // BuildNow because the builder passes m_components on to the scene.
    m_components = BuildServiceComponents(m_scene, std::exchange(m_services.sounds, {}));
    m_scene.SetBuilder([this](Scene& s)
                       { BuildGameScene(s, m_data, m_components, m_playEvents, m_services.platform); });
    m_scene.BuildNow();
    if (HttpClient* http = m_services.http)
    {
        // Downloads finish on the main thread, between frames, where the game can take them.
        m_scene.AddFrameHook([http] { http->Poll(); });
    }
}

GameHost::GameHost(std::unique_ptr<KeyValueStore> store, std::unique_ptr<EventSink> events, std::uint64_t seed,
                   const GameData& data)
    : GameHost(GameServices{std::move(store), std::move(events)}, seed, data)
{
}

void GameHost::SetAdNetwork(std::shared_ptr<ads::AdNetwork> network)
{
    GetAdSdk().SetNetwork(std::move(network));
}

void GameHost::UseHouseAds(std::uint64_t seed)
{
    // The qualified name reaches the free function; unqualified, it would find this method
    // instead.
    tessera::UseHouseAds(m_scene, m_data.houseAds, seed);
}

GameManager& GameHost::Game() const
{
    // Needs a GameManager in the scene. Ask again after a rebuild rather than keeping the
    // reference.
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
