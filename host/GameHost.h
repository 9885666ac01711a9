#pragma once

// Where the game is assembled: the scene built from the designer's data, with the services it runs on (the
// saved game, analytics events, sound, downloads, the wall clock) and the advertisement network. Each host has
// its own sound player, advertisement controller and analytics, which its scene's components reach. The desktop
// client, the browser page, the simulator and the tests all run the game through a host.

#include "Scripts/GameEvents.h"
#include "engine/Analytics.h"
#include "engine/Clock.h"
#include "engine/HeadlessDriver.h"
#include "engine/Scene.h"
#include "engine/audio/AudioDevice.h"
#include "engine/store/KeyValueStore.h"
#include "host/GameControls.h"
#include "scene/GameData.h"
#include "scene/GameSceneBuilder.h"

#include <memory>

namespace tessera
{

namespace ads
{
class AdNetwork;
} // namespace ads

class GameManager;
class HttpClient;
class PlaneManager;
class TilesHolderSpawner;
class TilesHolderChecker;

// What the game runs on. Anything left empty is the headless default: the saved game in memory, events kept in
// memory, no sound, the sound clips synthesised as the host is built, the system clock and no downloads. The HTTP
// client stays its front end's.
struct GameServices
{
    std::shared_ptr<KeyValueStore> store;
    std::unique_ptr<EventSink> events;
    std::unique_ptr<AudioDevice> audio;
    std::unique_ptr<Clock> clock;
    HttpClient* http = nullptr;
    // What the device can do besides drawing and sound.
    PlatformFeatures platform;
    // The clips the scene plays, for a front end that synthesises them later (PostponedSoundClips).
    SoundClips sounds;
};

class GameHost
{
public:
    GameHost(GameServices services, std::uint64_t seed, const GameData& data);
    // The headless game of the simulator and the tests.
    GameHost(std::unique_ptr<KeyValueStore> store, std::unique_ptr<EventSink> events, std::uint64_t seed,
             const GameData& data);

    Scene& GetScene() { return m_scene; }
    HeadlessDriver& Driver() { return m_driver; }
    KeyValueStore& Store() { return *m_services.store; }
    EventSink& Events() { return *m_services.events; }
    AudioDevice& Audio() { return *m_services.audio; }
    const GameData& Data() const { return m_data; }
    // What a front end asks of the game.
    GameControls& Controls() { return m_controls; }
    // The moments of play, for a front end to dress up.
    GameEvents& PlayEvents() { return m_playEvents; }
    // Where the advertisement SDK gets its advertisements; none (the default) switches them off. Set it before
    // the first frame so that the start-up's first app-open request already reaches the network.
    void SetAdNetwork(std::shared_ptr<ads::AdNetwork> network);
    // The house advertisement network with the designer's settings, as the clients serve it.
    void UseHouseAds(std::uint64_t seed);
    AudioManager& GetAudioManager() const { return *m_components.audio; }
    AdsManager& GetAdsManager() const { return *m_components.ads; }
    AnalyticsManager& GetAnalyticsManager() const { return *m_components.analytics; }
    ads::AdSdk& GetAdSdk() const { return *m_components.sdk; }
    GameManager& Game() const;
    PlaneManager& Board() const;
    TilesHolderSpawner& Tray() const;
    TilesHolderChecker& Checker() const;

private:
    GameServices m_services;
    GameData m_data;
    GameEvents m_playEvents; // before the scene, whose components hold it
    Scene m_scene;
    HeadlessDriver m_driver;
    GameControls m_controls;
    ServiceComponents m_components;
};

} // namespace tessera
