#include "GameFixture.h"
#include "ItemsFixture.h"
#include "Scripts/TileController.h"
#include "Scripts/TilesHolderChecker.h"
#include "engine/Log.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace tessera;
using tessera::testing::GameFixture;
using tessera::testing::StoreWith;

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

// The effect the game played last, on the one source that is not the music's.
std::string LastEffect(const GameFixture& f)
{
    for (int source = 1; source <= 8; ++source)
    {
        if (!f.audio->IsLooping(source) && f.audio->PlayCount(source) > 0)
        {
            return f.audio->CurrentClipName(source);
        }
    }
    return "";
}

// Presses the stack, drags it along the board over the point a step a frame and lets go there.
void DragAndRelease(GameFixture& f, TilesHolder& stack, Vec3 over)
{
    Input& input = f.scene.GetInput();
    const std::vector<Vec2> path = DragPath(*f.scene.MainCamera(), stack.GetNode().WorldPosition(), over, 12);
    input.PointerDown(path.front());
    f.driver.StepFrames(1);
    for (auto point = path.begin() + 1; point != path.end(); ++point)
    {
        input.PointerMove(*point);
        f.driver.StepFrames(1);
    }
    input.PointerUp(path.back());
    f.driver.StepFrames(1);
}

PlaneBase& FirstIn(GameFixture& f, PlaneState state)
{
    for (auto& plane : f.Board().m_planes)
    {
        if (plane->m_state == state)
        {
            return *plane;
        }
    }
    throw std::runtime_error("no cell in that state");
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

// A release that puts nothing down sends the stack back to its tray place at once; there it shakes side to side,
// dying away, to a short sound, and comes to rest exactly on its place.
TEST(Play, AReleaseThatPutsNothingDownShakesTheStackAtItsTrayPlaceWithASound)
{
    struct Case
    {
        const char* name;
        std::function<Vec3(GameFixture&)> over;
    };
    const Case cases[] = {
        {"off the board",
         [](GameFixture&) {
             return Vec3{14, 0, 0};
         }},
        {"over a stack", [](GameFixture& f) { return FirstIn(f, PlaneState::Occupied).GetNode().WorldPosition(); }},
        {"over a locked cell", [](GameFixture& f) { return FirstIn(f, PlaneState::Locked).GetNode().WorldPosition(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameFixture f(1, StoreWith({{"Level", 2}}));
        f.OpenLevel();
        f.driver.RunSeconds(1);
        TilesHolder& stack = *f.Tray().tilesHolders[1];
        const Vec3 home = stack.GetNode().WorldPosition();
        DragAndRelease(f, stack, c.over(f));
        EXPECT_EQ(stack.GetNode().WorldPosition(), home) << "back at once";
        EXPECT_EQ(LastEffect(f), "TileReturn");

        float widest = 0;
        for (int frame = 0; frame < f.driver.FramesFor(TileController::kRefusalSeconds); ++frame)
        {
            f.driver.StepFrames(1);
            const Vec3 off = stack.GetNode().WorldPosition() - home;
            EXPECT_EQ(off.y, 0);
            EXPECT_EQ(off.z, 0);
            widest = std::max(widest, std::fabs(off.x));
        }
        EXPECT_GT(widest, 0.5f * TileController::kRefusalWidth) << "it shook";
        f.driver.StepFrames(2);
        EXPECT_EQ(stack.GetNode().WorldPosition(), home) << "at rest on its place";
        EXPECT_EQ(f.Tray().tilesHolders.size(), 3u);
    }
}

// Carried away and brought back over its own tray place, the stack was put back on purpose: it settles there
// without a shake or the refusal's sound.
TEST(Play, AStackLetGoOverItsOwnTrayPlaceSettlesWithoutAShake)
{
    GameFixture f(1, StoreWith({{"Level", 2}}));
    f.OpenLevel();
    f.driver.RunSeconds(1);
    TilesHolder& stack = *f.Tray().tilesHolders[1];
    const Vec3 home = stack.GetNode().WorldPosition();
    Input& input = f.scene.GetInput();
    std::vector<Vec2> path = DragPath(*f.scene.MainCamera(), home, {14, 0, 0}, 12);
    const std::vector<Vec2> back = DragPath(*f.scene.MainCamera(), {14, 0, 0}, home, 12);
    path.insert(path.end(), back.begin() + 1, back.end());
    input.PointerDown(path.front());
    for (const Vec2& point : path)
    {
        input.PointerMove(point);
        f.driver.StepFrames(1);
    }
    input.PointerUp(path.back());
    for (int frame = 0; frame < f.driver.FramesFor(TileController::kRefusalSeconds); ++frame)
    {
        f.driver.StepFrames(1);
        EXPECT_EQ(stack.GetNode().WorldPosition(), home);
    }
    EXPECT_NE(LastEffect(f), "TileReturn");
}

// With reduced motion the refusal is a small nudge with the same sound: calmer, but still there to be seen.
TEST(Play, WithReducedMotionARefusedReleaseNudgesTheStackInsteadOfShakingIt)
{
    GameFixture f(1, StoreWith({{"Level", 2}, {"ReducedMotion", 1}}));
    f.OpenLevel();
    f.driver.RunSeconds(1);
    TilesHolder& stack = *f.Tray().tilesHolders[1];
    const Vec3 home = stack.GetNode().WorldPosition();
    DragAndRelease(f, stack, {14, 0, 0});
    EXPECT_EQ(LastEffect(f), "TileReturn");
    float widest = 0;
    for (int frame = 0; frame < f.driver.FramesFor(TileController::kRefusalSeconds); ++frame)
    {
        f.driver.StepFrames(1);
        widest = std::max(widest, std::fabs((stack.GetNode().WorldPosition() - home).x));
    }
    EXPECT_GT(widest, 0);
    EXPECT_LE(widest, TileController::kCalmRefusalShare * TileController::kRefusalWidth);
}

// Pressed again while it shakes, the stack is the player's at once: it follows the drag and lands where it is let go.
TEST(Play, AStackPressedWhileItShakesFollowsTheDragAndLandsOnItsCell)
{
    GameFixture f;
    f.OpenLevel();
    f.driver.RunSeconds(0.6f);
    TilesHolder& stack = *f.Tray().tilesHolders[0];
    DragAndRelease(f, stack, {14, 0, 0});
    f.driver.StepFrames(5);
    ASSERT_NE(stack.GetNode().WorldPosition(), stack.GetNode().GetComponent<TileController>()->initialPos);
    PlaneBase& cell = f.Cell(0);
    f.Drag(stack, cell);
    f.driver.RunSeconds(0.5f);
    EXPECT_EQ(cell.m_tilesHolder.Get(), &stack);
    const Vec3 onCell = cell.GetNode().WorldPosition() + Vec3{0, board::kTileSpacing, 0};
    EXPECT_EQ(stack.GetNode().WorldPosition(), onCell);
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
    // A press the game did not take puts nothing down to refuse: no shake, no sound.
    f.driver.StepFrames(5);
    EXPECT_EQ(stack.GetNode().WorldPosition(), home);
    EXPECT_NE(LastEffect(f), "TileReturn");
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
