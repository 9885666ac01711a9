/*
 * Follows the tray from the deal to the drop: when stacks appear, how the first level's guide
 * leads the player, and how cells light up under a dragged stack. The tests drive the real scene
 * with pointer input and stepped frames, then read the tray, the cells and the reported events.
 * Timing is part of what is tested, so single frames are stepped where the exact frame counts and
 * longer runs let things settle. A stack can be dragged only once it has slid in, hence the wait
 * before each drag.
 */
#include "GameFixture.h"
#include "Scripts/TileController.h"
#include "Scripts/TilesHolderChecker.h"
#include "engine/Node.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace tessera;
using tessera::testing::GameFixture;

namespace
{

// Gives a store that makes the game start at the given level; it must be handed to the fixture's
// constructor.
std::shared_ptr<MemoryStore> AtLevel(int level)
{
    auto store = std::make_shared<MemoryStore>();
    store->SetInt("Level", level);
    return store;
}

// Counts only empty cells, in board order: skip 0 gives the first, skip 3 the fourth. Returns null
// when there are not more than `skip` of them.
PlaneBase* EmptyCell(GameFixture& f, int skip = 0)
{
    for (auto& plane : f.Board().m_planes)
    {
        if (plane->m_state == PlaneState::Empty && skip-- == 0)
        {
            return plane.Get();
        }
    }
    return nullptr;
}

// Waits until every tray stack has slid in and can be dragged.
void WaitForTray(GameFixture& f)
{
    f.driver.RunUntil(
        [&f]
        {
            auto& tray = f.Tray().tilesHolders;
            // The check for an empty tray is needed because all_of is true for an empty range.
            return !tray.empty() && std::all_of(tray.begin(), tray.end(),
                                                [](const Ref<TilesHolder>& h)
                                                {
                                                    auto* c = h->GetNode().GetComponent<TileController>();
                                                    // A controller that has its game manager set is
                                                    // taken as the sign that the stack can be dragged.
                                                    return c && c->m_gameManager;
                                                });
        },
        5);
}

} // namespace

TEST(Tray, AFreshTrayIsDealtOneStackPerFrameAndOnlyWhenTheTrayIsEmpty)
{
    GameFixture f(2, AtLevel(2));
    f.driver.RunSeconds(1.5f);
    // Goes frame by frame to stop on the very frame in which the level starts; a longer run would
    // pass over the one-per-frame deal checked below.
    while (!f.Game().m_isGamePaused && f.Tray().tilesHolders.empty() && f.BoardStacks() == 0)
    {
        f.driver.StepFrames(1);
    }
    // The level starts in this frame; the tray's first stack comes a frame later, then one per frame.
    f.driver.StepFrames(1);
    EXPECT_EQ(f.Tray().tilesHolders.size(), 1u);
    f.driver.StepFrames(1);
    EXPECT_EQ(f.Tray().tilesHolders.size(), 2u);
    f.driver.StepFrames(1);
    EXPECT_EQ(f.Tray().tilesHolders.size(), 3u);

    WaitForTray(f);
    for (int drop = 0; drop < 3; ++drop)
    {
        TilesHolder& stack = *f.Tray().tilesHolders.front();
        f.Drag(stack, *EmptyCell(f, 3));
        f.driver.StepFrames(3);
        // Two stacks are left after the first drop and one after the second. The third empties the
        // tray, and the three frames just stepped are enough to deal three new ones.
        std::size_t expected = drop < 2 ? static_cast<std::size_t>(2 - drop) : 3u;
        EXPECT_EQ(f.Tray().tilesHolders.size(), expected) << "after drop " << drop + 1;
        f.driver.RunSeconds(3.0f);
        WaitForTray(f);
    }
}

TEST(Tray, TheGuidedTrayReportsEachStepAndTheGuideLeadsNextToCellEleven)
{
    GameFixture f;
    f.OpenLevel();
    WaitForTray(f);
    f.driver.StepFrames(1);
    GameManager& game = f.Game();
    EXPECT_TRUE(game.guideImage->GetNode().ActiveSelf());
    PlaneBase* target = nullptr;
    // The guide is expected to aim at the first empty neighbour of cell 11, in the order of its
    // neighbour list.
    for (auto& n : f.Cell(11).m_neibors)
    {
        if (n->m_state == PlaneState::Empty)
        {
            target = n.Get();
            break;
        }
    }
    ASSERT_NE(target, nullptr);
    // The hand slides from the first tray stack to the target cell's place on screen, again and again.
    Vec2 aim = f.ScreenOf(target->GetNode().WorldPosition());
    float closest = 1e9f;
    // The hand keeps moving, so its smallest distance over 70 frames is kept instead of its place
    // in any one frame.
    for (int frame = 0; frame < 70; ++frame)
    {
        f.driver.StepFrames(1);
        Vec3 hand = game.guideImage->GetNode().WorldPosition();
        closest = std::min(closest, std::hypot(hand.x - aim.x, hand.y - aim.y));
    }
    EXPECT_LT(closest, 10);

    for (int drop = 0; drop < 3; ++drop)
    {
        WaitForTray(f);
        // A drop is made only after the checker has finished with the stacks of the drop before.
        f.driver.RunUntil([&f] { return !f.scene.FindObjectOfType<TilesHolderChecker>()->m_isCheckingTilesHolders; },
                          10);
        PlaneBase* cell = EmptyCell(f, 5);
        f.Drag(*f.Tray().tilesHolders.front(), *cell);
        f.driver.RunSeconds(4.0f);
    }
    // Compares the whole list, so a repeated, missing or misplaced report fails. Three drops go
    // with four reports.
    EXPECT_EQ(f.events.events, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_FALSE(f.Tray().m_isFirstTime);
}

TEST(Tray, TheHighlightFollowsTheMostRecentlyEnteredEmptyCell)
{
    GameFixture f;
    f.OpenLevel();
    WaitForTray(f);
    TilesHolder& stack = *f.Tray().tilesHolders[1];
    PlaneBase& a = f.Cell(0);
    PlaneBase& b = f.Cell(2); // two cells apart: the stack leaves A before it reaches B
    Input& input = f.scene.GetInput();
    // The frame after each move lets the game react to the pointer before a material is read.
    auto moveOver = [&](Vec3 p)
    {
        input.PointerMove(f.ScreenOf(p));
        f.driver.StepFrames(1);
    };
    auto material = [](PlaneBase& cell) { return cell.GetNode().GetComponent<MeshRenderer>()->material; };
    input.PointerDown(f.ScreenOf(stack.GetNode().WorldPosition()));
    f.driver.StepFrames(1);
    moveOver(a.GetNode().WorldPosition());
    EXPECT_EQ(material(a), f.Game().selectedGroundMat);
    moveOver(b.GetNode().WorldPosition());
    // Entering B must also give A its plain material back, so that one cell at most is lit.
    EXPECT_EQ(material(a), f.Game().groundMat);
    EXPECT_EQ(material(b), f.Game().selectedGroundMat);
    // Off the board: no target, and a release sends the stack home.
    moveOver({12, 0, 0});
    EXPECT_EQ(material(b), f.Game().groundMat);
    input.PointerUp(input.MousePosition());
    f.driver.StepFrames(1);
    // The release took no cell, and the tray still holds all three stacks.
    EXPECT_EQ(a.m_state, PlaneState::Empty);
    EXPECT_EQ(b.m_state, PlaneState::Empty);
    EXPECT_EQ(f.Tray().tilesHolders.size(), 3u);
}
