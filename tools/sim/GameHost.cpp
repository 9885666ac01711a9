#include "tools/sim/GameHost.h"

#include "Scripts/GameManager.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/TilesHolderChecker.h"
#include "Scripts/TilesHolderSpawner.h"
#include "scene/GameSceneBuilder.h"

namespace tessera
{

GameHost::GameHost(std::unique_ptr<KeyValueStore> store, std::unique_ptr<EventSink> events, std::uint64_t seed,
                   const GameData& data)
    : m_store(std::move(store)),
      m_events(std::move(events)),
      m_audio(MakeSilentAudioDevice()),
      m_data(data),
      m_scene(Services{m_store.get(), m_audio.get(), nullptr, m_events.get()}, seed),
      m_driver(m_scene)
{
    m_scene.SetScreenSize(1080, 1920);
    m_scene.SetBuilder([this](Scene& s) { BuildGameScene(s, m_data); });
    m_scene.BuildNow();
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
