#include "GameFixture.h"
#include "Scripts/TileController.h"
#include "Scripts/TilesHolderChecker.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

using namespace tessera;
using tessera::testing::GameFixture;

namespace
{

PlaneBase* FirstEmptyNeighbour(PlaneBase& cell)
{
    for (auto& n : cell.m_neibors)
    {
        if (n->m_state == PlaneState::Empty)
        {
            return n.Get();
        }
    }
    return nullptr;
}

} // namespace

TEST(Play, TheGuidedFirstDropMergesIntoTheStackOnCellElevenAndBurstsTen)
{
    GameFixture f;
    f.OpenLevel();
    f.driver.RunSeconds(0.6f); // the tray slides in
    TilesHolder& first = *f.Tray().tilesHolders.front();
    ASSERT_NE(first.GetNode().GetComponent<TileController>(), nullptr);
    PlaneBase* target = FirstEmptyNeighbour(f.Cell(11));
    ASSERT_NE(target, nullptr);
    f.Drag(first, *target);
    EXPECT_EQ(target->m_state, PlaneState::Occupied);
    EXPECT_EQ(target->m_tilesHolder.Get(), &first);
    EXPECT_EQ(first.GetNode().Parent(), f.scene.Find("TilesHolderPool"));
    EXPECT_NEAR(first.GetNode().WorldPosition().y, 0.25f, 1e-4f);
    EXPECT_EQ(f.Tray().tilesHolders.size(), 2u);
    EXPECT_EQ(f.events.events, (std::vector<std::string>{"1"}));

    // Five and five of colour 0 make ten: the dropped stack receives, bursts, and credits 10.
    f.driver.RunSeconds(3.0f);
    EXPECT_EQ(f.Game().slider->value, 10);
    EXPECT_EQ(f.BoardStacks(), 0);
    EXPECT_FALSE(f.scene.FindObjectOfType<TilesHolderChecker>()->m_isCheckingTilesHolders);
    EXPECT_EQ(f.events.events, (std::vector<std::string>{"1", "2"})); // the guide shows the second step
}

TEST(Play, ReleasingOffTheBoardReturnsTheStackToItsTrayPlace)
{
    GameFixture f;
    f.OpenLevel();
    f.driver.RunSeconds(0.6f);
    TilesHolder& stack = *f.Tray().tilesHolders[1];
    Vec3 home = stack.GetNode().WorldPosition();
    Input& input = f.scene.GetInput();
    input.PointerDown(f.ScreenOf(home));
    f.driver.StepFrames(1);
    input.PointerMove({50, 50});
    f.driver.StepFrames(2);
    EXPECT_FLOAT_EQ(stack.GetNode().WorldPosition().y, 3.0f);
    input.PointerUp({50, 50});
    f.driver.StepFrames(1);
    EXPECT_EQ(stack.GetNode().WorldPosition(), home);
    EXPECT_EQ(f.Tray().tilesHolders.size(), 3u);
}

TEST(Play, APressWhileThePauseIsOnDoesNotMoveTheStack)
{
    GameFixture f;
    f.OpenLevel();
    f.driver.RunSeconds(0.6f);
    f.Game().onSettingsButtonClicked();
    TilesHolder& stack = *f.Tray().tilesHolders[0];
    Vec3 home = stack.GetNode().WorldPosition();
    Input& input = f.scene.GetInput();
    input.PointerDown(f.ScreenOf(home));
    f.driver.StepFrames(1);
    input.PointerMove(f.ScreenOf(f.Cell(5).GetNode().WorldPosition()));
    f.driver.StepFrames(3);
    EXPECT_EQ(stack.GetNode().WorldPosition(), home);
    input.PointerUp(input.MousePosition());
    f.driver.StepFrames(1);
    EXPECT_EQ(stack.GetNode().WorldPosition(), home);
}

TEST(Play, FillingTheLastCellWithoutAMatchLosesTheLevel)
{
    GameFixture f;
    f.OpenLevel();
    // Occupy every cell but one by hand with stacks that match nothing, then drop a tray stack on the last.
    f.driver.RunSeconds(0.6f);
    PlaneManager& board = f.Board();
    TilesHolder& dropped = *f.Tray().tilesHolders[2];
    PlaneBase* last = nullptr;
    for (auto& plane : board.m_planes)
    {
        if (plane->m_state == PlaneState::Empty)
        {
            last = plane.Get();
        }
    }
    for (auto& plane : board.m_planes)
    {
        if (plane.Get() != last && plane->m_state == PlaneState::Empty)
        {
            plane->SetLockLevel(1);
        }
    }
    LogCapture log;
    f.Drag(dropped, *last);
    f.driver.RunSeconds(1.0f);
    EXPECT_TRUE(f.Game().retryPanel->ActiveSelf());
    EXPECT_TRUE(f.Game().m_isGamePaused);
    EXPECT_TRUE(log.Contains("Retry"));
}

TEST(Play, APressInTheFrameAStackBecomesDraggableIsIgnoredSafely)
{
    GameFixture f;
    f.OpenLevel();
    TilesHolder& stack = *f.Tray().tilesHolders[0];
    // The slide-in attaches the drag controller at its end; its first-frame set-up comes a frame later.
    ASSERT_TRUE(f.driver.RunUntil([&] { return stack.GetNode().GetComponent<TileController>() != nullptr; }, 2));
    Vec3 home = stack.GetNode().WorldPosition();
    Input& input = f.scene.GetInput();
    input.PointerDown(f.ScreenOf(home));
    input.PointerMove(f.ScreenOf(f.Cell(5).GetNode().WorldPosition()));
    input.PointerUp(f.ScreenOf(f.Cell(5).GetNode().WorldPosition()));
    f.driver.StepFrames(2);
    EXPECT_EQ(stack.GetNode().WorldPosition(), home);
    EXPECT_EQ(f.Tray().tilesHolders.size(), 3u);
}
