#pragma once

#include "Scripts/GameManager.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/TargetInfoPanel.h"
#include "Scripts/TilesHolder.h"
#include "Scripts/TilesHolderSpawner.h"
#include "engine/Analytics.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/HeadlessDriver.h"
#include "engine/Scene.h"
#include "engine/audio/AudioDevice.h"
#include "engine/store/MemoryStore.h"
#include "engine/ui/Ui.h"
#include "host/DragPath.h"
#include "host/GameHost.h"
#include "scene/GameData.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tessera::testing
{

// A wall clock that always says the same.
struct FixedClock final : Clock
{
    std::string LocalDateTimeText() const override { return "Tue Dec 29 12:00:00 2026"; }
};

// The real game as the host assembles it, on the headless driver, with an in-memory store (which a test may
// share between games, as a restart keeps the saved game), silent audio, recorded events and a fixed clock.
struct GameFixture
{
    explicit GameFixture(std::uint64_t seed = 1, std::shared_ptr<MemoryStore> sharedStore = nullptr)
        : store(sharedStore ? std::move(sharedStore) : std::make_shared<MemoryStore>()),
          host(GameServices{store, std::make_unique<MemoryEventSink>(), MakeSilentAudioDevice(),
                            std::make_unique<FixedClock>()},
               seed, LoadGameData(DefaultDataFolder())),
          scene(host.GetScene()), driver(host.Driver()), events(static_cast<MemoryEventSink&>(host.Events())),
          audio(&host.Audio()), data(host.Data())
    {
    }

    GameManager& Game() const { return host.Game(); }
    PlaneManager& Board() const { return host.Board(); }
    TilesHolderSpawner& Tray() const { return host.Tray(); }
    PlaneBase& Cell(int index) const { return *Board().m_planes[static_cast<std::size_t>(index)]; }
    Vec2 ScreenOf(Vec3 world) const { return scene.MainCamera()->WorldToScreen(world); }
    // Waits out the level-target banner (1.5 s of real time) and a frame more.
    void OpenLevel() { driver.RunSeconds(1.6f); }
    // Presses a tray stack, drags it over the cell in small steps and releases it there, a step a frame.
    void Drag(TilesHolder& stack, PlaneBase& cell, int steps = 12)
    {
        Input& input = scene.GetInput();
        const std::vector<Vec2> path =
            DragPath(*scene.MainCamera(), stack.GetNode().WorldPosition(), cell.GetNode().WorldPosition(), steps);
        input.PointerDown(path.front());
        driver.StepFrames(1);
        for (auto point = path.begin() + 1; point != path.end(); ++point)
        {
            input.PointerMove(*point);
            driver.StepFrames(1);
        }
        input.PointerUp(path.back());
        driver.StepFrames(1);
    }
    // Presses and releases the pointer on the centre of the named button, as a player's tap.
    void Click(const std::string& buttonNode)
    {
        Node* node = scene.Find(buttonNode);
        ASSERT_NE(node, nullptr) << buttonNode;
        UiElement::Rect r = node->GetComponent<Button>()->ScreenRect();
        Vec2 centre{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
        scene.GetInput().PointerDown(centre);
        scene.GetInput().PointerUp(centre);
        driver.StepFrames(1);
    }
    // Effects played so far: every play of a source but the looping music's.
    int EffectPlays() const
    {
        int plays = 0;
        for (int source = 1; source <= 8; ++source)
        {
            plays += audio->IsLooping(source) ? 0 : audio->PlayCount(source);
        }
        return plays;
    }
    int BoardStacks() const
    {
        int n = 0;
        for (auto& plane : Board().m_planes)
        {
            n += plane->m_state == PlaneState::Occupied ? 1 : 0;
        }
        return n;
    }

    std::shared_ptr<MemoryStore> store;
    GameHost host;
    Scene& scene;
    HeadlessDriver& driver;
    MemoryEventSink& events;
    AudioDevice* audio;
    const GameData& data;
};

} // namespace tessera::testing
