#pragma once

#include "engine/Analytics.h"
#include "engine/HeadlessDriver.h"
#include "engine/Scene.h"
#include "engine/audio/AudioDevice.h"
#include "engine/store/KeyValueStore.h"
#include "scene/GameData.h"

#include <memory>

namespace tessera
{

class GameManager;
class PlaneManager;
class TilesHolderSpawner;
class TilesHolderChecker;

// The game scene with its services, as the simulator and the tests run it.
class GameHost
{
public:
    GameHost(std::unique_ptr<KeyValueStore> store, std::unique_ptr<EventSink> events, std::uint64_t seed,
             const GameData& data);

    Scene& GetScene() { return m_scene; }
    HeadlessDriver& Driver() { return m_driver; }
    KeyValueStore& Store() { return *m_store; }
    GameManager& Game() const;
    PlaneManager& Board() const;
    TilesHolderSpawner& Tray() const;
    TilesHolderChecker& Checker() const;

private:
    std::unique_ptr<KeyValueStore> m_store;
    std::unique_ptr<EventSink> m_events;
    std::unique_ptr<AudioDevice> m_audio;
    GameData m_data;
    Scene m_scene;
    HeadlessDriver m_driver;
};

} // namespace tessera
