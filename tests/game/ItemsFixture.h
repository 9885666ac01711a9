#pragma once

#include "GameFixture.h"
#include "Scripts/AdsManager.h"
#include "Scripts/AlreadyTilesSpawner.h"
#include "Scripts/SceneContract.h"
#include "Scripts/Tile.h"
#include "Scripts/TileController.h"
#include "Scripts/TilesHolderChecker.h"
#include "engine/ads/AdSdk.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace tessera::testing
{

inline std::shared_ptr<MemoryStore> StoreWith(std::initializer_list<std::pair<const char*, int>> values)
{
    auto store = std::make_shared<MemoryStore>();
    for (const auto& [key, value] : values)
    {
        store->SetInt(key, value);
    }
    return store;
}

// Stands a stack with the given runs (bottom first) on the cell through the pre-placing spawner, as the opening's
// stacks stand: no check runs and the tray is untouched. For boards a player could not reach by dropping stacks
// (runs that would have burst, neighbours of one top colour); the spawner only ever uses a free, open cell.
inline TilesHolder& Preplace(GameFixture& f, PlaneBase& cell, const TilesHolder::SpawnData& runs)
{
    EXPECT_EQ(cell.m_state, PlaneState::Empty) << "a pre-placed stack stands only on a free cell";
    EXPECT_FALSE(f.Board().IsLocked(cell.GetNode())) << "a pre-placed stack stands only on an open cell";
    TilesHolder* holder = f.scene.FindObjectOfType<AlreadyTilesSpawner>()->PlaceStack(cell, runs);
    EXPECT_NE(holder, nullptr);
    return *holder;
}

// Steps until the board is at rest: no check running and a tray stack ready to be dragged.
inline void WaitForRest(GameFixture& f)
{
    auto& checker = *f.scene.FindObjectOfType<TilesHolderChecker>();
    auto& tray = f.Tray().tilesHolders;
    auto ready = [&]
    {
        auto* controller =
            tray.empty() || !tray.front() ? nullptr : tray.front()->GetNode().GetComponent<TileController>();
        // A controller takes hold of its stack in its first frame.
        return !checker.m_isCheckingTilesHolders && controller != nullptr && controller->m_gameManager;
    };
    EXPECT_TRUE(f.driver.RunUntil(ready, 5)) << "the board did not come to rest";
}

// Drops a stack with the given runs (bottom first) on the cell as a player does: once the board is at rest,
// the tray's first stack is dealt those runs and dragged there through the pointer, and the game lands it and
// starts its check. Returns right after the drop, with that check running.
inline TilesHolder& Land(GameFixture& f, PlaneBase& cell, const TilesHolder::SpawnData& runs)
{
    WaitForRest(f);
    TilesHolder& stack = *f.Tray().tilesHolders.front();
    for (const Ref<Tile>& tile : stack.tiles)
    {
        tile->ResetTile();
    }
    stack.tiles.clear();
    stack.SpawnTilesWithData(runs);
    f.Drag(stack, cell);
    EXPECT_EQ(cell.m_tilesHolder.Get(), &stack) << "the dropped stack did not land on its cell";
    return stack;
}

// The real game at an opened level. With advertisements on, the network serves them from the start: by
// default a fake one that fills every request and ends a shown advertisement (granting its reward) at once.
// With them off, no advertisement is ever ready.
struct ItemsGame : GameFixture
{
    explicit ItemsGame(std::shared_ptr<MemoryStore> store = StoreWith({{"Level", 2}}), bool adsOn = true,
                       std::uint64_t seed = 1, std::shared_ptr<ads::AdNetwork> adNetwork = nullptr)
        : GameFixture(seed, std::move(store))
    {
        if (adsOn)
        {
            Sdk().SetNetwork(adNetwork ? std::move(adNetwork) : network);
        }
        OpenLevel();
        driver.StepFrames(40); // the pre-placed stacks stand and the tray has slid in
    }

    ads::AdSdk& Sdk() const { return *ads::AdSdk::Find(scene); }
    TilesHolderChecker& Checker() const { return *scene.FindObjectOfType<TilesHolderChecker>(); }

    // Retires the stacks on the board and opens every cell, so a test lays out exactly what it needs.
    void ClearBoard()
    {
        for (TilesHolder* holder : scene.Find("TilesHolderPool")->GetComponentsInChildren<TilesHolder>())
        {
            holder->ResetTilesHolder();
        }
        Board().ResetPanels();
        driver.StepFrames(1);
    }

    TilesHolder& Preplace(int cellIndex, const TilesHolder::SpawnData& runs)
    {
        return testing::Preplace(*this, Cell(cellIndex), runs);
    }
    TilesHolder& Land(int cellIndex, const TilesHolder::SpawnData& runs)
    {
        return testing::Land(*this, Cell(cellIndex), runs);
    }
    void WaitForRest() { testing::WaitForRest(*this); }

    // A press and release on a control, at the centre of its rectangle on screen.
    void Press(const Button& button)
    {
        UiElement::Rect r = button.ScreenRect();
        Vec2 centre{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
        scene.GetInput().PointerDown(centre);
        driver.StepFrames(1);
        scene.GetInput().PointerUp(centre);
        driver.StepFrames(1);
    }
    void Press(const std::string& nodeName)
    {
        Node* node = scene.Find(nodeName);
        ASSERT_NE(node, nullptr) << nodeName;
        ASSERT_NE(node->GetComponent<Button>(), nullptr) << nodeName;
        Press(*node->GetComponent<Button>());
    }
    // A tap on a stack standing on the board, aimed at the middle of its collider.
    void Tap(const TilesHolder& holder)
    {
        Vec2 at = ScreenOf(holder.GetNode().WorldPosition() + Vec3{0, 1.1f, 0});
        scene.GetInput().PointerDown(at);
        driver.StepFrames(1);
        scene.GetInput().PointerUp(at);
        driver.StepFrames(1);
    }

    std::vector<int> EmptyCells() const
    {
        std::vector<int> cells;
        for (std::size_t i = 0; i < Board().m_planes.size(); ++i)
        {
            if (Board().m_planes[i]->m_state == PlaneState::Empty)
            {
                cells.push_back(static_cast<int>(i));
            }
        }
        return cells;
    }

    std::shared_ptr<ads::FakeAdNetwork> network = std::make_shared<ads::FakeAdNetwork>();
};

} // namespace tessera::testing
