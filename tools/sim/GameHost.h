#pragma once

#include "engine/Analytics.h"
#include "engine/Clock.h"
#include "engine/HeadlessDriver.h"
#include "engine/Scene.h"
#include "engine/audio/AudioDevice.h"
#include "engine/store/KeyValueStore.h"
#include "scene/GameData.h"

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

// The game scene with its services, as the simulator and the tests run it.
class GameHost
{
public:
    GameHost(std::unique_ptr<KeyValueStore> store, std::unique_ptr<EventSink> events, std::uint64_t seed,
             const GameData& data);
    // The windowed client's variant: its own audio output and HTTP client (which the host does not own).
    GameHost(std::unique_ptr<KeyValueStore> store, std::unique_ptr<EventSink> events,
             std::unique_ptr<AudioDevice> audio, HttpClient* http, std::uint64_t seed, const GameData& data);

    Scene& GetScene() { return m_scene; }
    HeadlessDriver& Driver() { return m_driver; }
    KeyValueStore& Store() { return *m_store; }
    AudioDevice& Audio() { return *m_audio; }
    // Where the advertisement SDK gets its advertisements; none (the default) switches them off. Set it before
    // the first frame so that the start-up's first app-open request already reaches the network.
    void SetAdNetwork(std::shared_ptr<ads::AdNetwork> network);
    // The house advertisement network with the designer's settings, as the clients serve it.
    void UseHouseAds(std::uint64_t seed);
    GameManager& Game() const;
    PlaneManager& Board() const;
    TilesHolderSpawner& Tray() const;
    TilesHolderChecker& Checker() const;

private:
    std::unique_ptr<KeyValueStore> m_store;
    std::unique_ptr<EventSink> m_events;
    std::unique_ptr<AudioDevice> m_audio;
    SystemClock m_clock;
    GameData m_data;
    Scene m_scene;
    HeadlessDriver m_driver;
};

} // namespace tessera
