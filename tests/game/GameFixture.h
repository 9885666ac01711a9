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
#include "scene/GameData.h"
#include "scene/GameSceneBuilder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tessera::testing
{

// A wall clock that always says the same.
struct FixedClock final : Clock
{
    std::string LocalDateTimeText() const override { return "Tue Dec 29 12:00:00 2026"; }
};

// The real game scene on the headless driver, with an in-memory store, silent audio and recorded events.
struct GameFixture
{
    explicit GameFixture(std::uint64_t seed = 1, std::shared_ptr<MemoryStore> sharedStore = nullptr)
        : store(sharedStore ? std::move(sharedStore) : std::make_shared<MemoryStore>()), audio(MakeSilentAudioDevice()),
          scene(Services{store.get(), audio.get(), nullptr, &events, &clock}, seed), driver(scene)
    {
        data = LoadGameData(DefaultDataFolder());
        scene.SetScreenSize(1080, 1920);
        scene.SetBuilder([this](Scene& s) { BuildGameScene(s, data); });
        scene.BuildNow();
    }

    GameManager& Game() const { return *scene.FindObjectOfType<GameManager>(); }
    PlaneManager& Board() const { return *scene.FindObjectOfType<PlaneManager>(); }
    TilesHolderSpawner& Tray() const { return *scene.FindObjectOfType<TilesHolderSpawner>(); }
    PlaneBase& Cell(int index) const { return *Board().m_planes[static_cast<std::size_t>(index)]; }
    Vec2 ScreenOf(Vec3 world) const
    {
        Vec3 s = scene.MainCamera()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Waits out the level-target banner (1.5 s of real time) and a frame more.
    void OpenLevel() { driver.RunSeconds(1.6f); }
    // Presses a tray stack, drags it over the cell in small steps and releases it there.
    void Drag(TilesHolder& stack, PlaneBase& cell, int steps = 12)
    {
        Input& input = scene.GetInput();
        Vec3 start = stack.GetNode().WorldPosition();
        input.PointerDown(ScreenOf(start));
        driver.StepFrames(1);
        Vec3 goal = cell.GetNode().WorldPosition();
        for (int i = 1; i <= steps; ++i)
        {
            Vec3 p = Lerp(start, goal, static_cast<float>(i) / static_cast<float>(steps));
            input.PointerMove(ScreenOf(p));
            driver.StepFrames(1);
        }
        input.PointerUp(input.MousePosition());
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
    std::unique_ptr<AudioDevice> audio;
    MemoryEventSink events;
    FixedClock clock;
    GameData data;
    Scene scene;
    HeadlessDriver driver;
};

} // namespace tessera::testing
