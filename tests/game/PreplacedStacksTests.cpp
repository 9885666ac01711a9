/*
 * Checks the stacks a level starts with: how many there are, where they may stand, how fast they
 * appear and whether retired ones are used again. Each test puts a level number in a store, hands
 * the store and a seed to GameFixture, then steps frames and inspects the board. Placement is
 * spread over frames, so a test must step enough of them before it counts. The ringed-cell test
 * prepares the board by hand between level set-up and level start.
 */
#include "GameFixture.h"
#include "Scripts/AlreadyTilesSpawner.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

using namespace tessera;
using tessera::testing::GameFixture;

namespace
{

std::shared_ptr<MemoryStore> StoreAtLevel(int level)
{
    auto store = std::make_shared<MemoryStore>();
    store->SetInt("Level", level);
    return store;
}

// The pointers are borrowed from the board in its own cell order, so they must not outlive the
// fixture.
std::vector<PlaneBase*> OccupiedCells(const PlaneManager& board)
{
    std::vector<PlaneBase*> cells;
    for (const auto& plane : board.m_planes)
    {
        if (plane->m_state == PlaneState::Occupied)
        {
            cells.push_back(plane.Get());
        }
    }
    return cells;
}

// Stands a stack of two tiles of one colour on the cell, bound to it as a dropped stack is.
void StandStack(GameFixture& f, PlaneBase& cell, int colour)
{
    // One run of two tiles makes the stack. A failed ASSERT in a helper leaves only the helper, so
    // the calling test would carry on.
    ASSERT_NE(f.scene.FindObjectOfType<AlreadyTilesSpawner>()->PlaceStack(cell, {{2, colour}}), nullptr);
}

} // namespace

TEST(PreplacedStacks, SevenStacksStandOnDistinctOpenCellsAndNoNeighboursShareATopColour)
{
    // The draw depends on the seed, so the rules are checked over six of them; the seed is
    // streamed into failure messages to name the layout that broke.
    for (std::uint64_t seed : {1, 2, 3, 4, 5, 6})
    {
        GameFixture f(seed, StoreAtLevel(6));
        f.OpenLevel();
        // Seven stacks at one a frame are all down after eight frames, with one frame to spare.
        f.driver.StepFrames(8);
        PlaneManager& board = f.Board();
        ASSERT_EQ(board.LockedPlanes().size(), 3u);
        std::vector<PlaneBase*> occupied = OccupiedCells(board);
        ASSERT_EQ(occupied.size(), 7u) << seed;
        // If two cells shared a stack, this set would end up with fewer than seven entries.
        std::set<TilesHolder*> stacks;
        for (PlaneBase* cell : occupied)
        {
            EXPECT_FALSE(board.IsLocked(cell->GetNode())) << seed;
            TilesHolder& stack = *cell->m_tilesHolder;
            stacks.insert(&stack);
            // The binding has to hold both ways: the cell names its stack, and the stack names the
            // cell's node as its ground.
            EXPECT_EQ(stack.groundTile.Get(), &cell->GetNode());
            EXPECT_EQ(stack.GetNode().Parent(), f.scene.Find("TilesHolderPool"));
            EXPECT_EQ(stack.GetNode().Layer(), 15);
            EXPECT_TRUE(stack.Enabled());
            EXPECT_NEAR(stack.GetNode().WorldPosition().y, cell->GetNode().WorldPosition().y + 0.25f, 1e-5f);
            EXPECT_GT(stack.GetListSize(), 0);
            for (auto& neighbour : cell->m_neibors)
            {
                if (neighbour->m_state == PlaneState::Occupied)
                {
                    EXPECT_NE(stack.m_colorId, neighbour->m_tilesHolder->m_colorId) << seed;
                }
            }
        }
        EXPECT_EQ(stacks.size(), 7u);
    }
}

TEST(PreplacedStacks, OneStackComesPerFrameFromTheFrameTheLevelStarts)
{
    GameFixture f(3, StoreAtLevel(2));
    // RunUntil stops at the first frame that shows a stack, so the count of 1 below also rules out
    // a whole batch arriving at once.
    ASSERT_TRUE(f.driver.RunUntil([&f] { return f.BoardStacks() > 0; }, 2.0f));
    EXPECT_EQ(f.BoardStacks(), 1); // the frame in which the level started
    for (int placed = 2; placed <= 7; ++placed)
    {
        f.driver.StepFrames(1);
        EXPECT_EQ(f.BoardStacks(), placed);
    }
    // Five more frames show that the count settles at seven instead of growing on.
    f.driver.StepFrames(5);
    EXPECT_EQ(f.BoardStacks(), 7);
}

TEST(PreplacedStacks, ACellRingedBySixTopColoursIsSkippedAndAnotherCellIsDrawn)
{
    for (std::uint64_t seed : {1, 2, 3, 4, 5, 6})
    {
        GameFixture f(seed, StoreAtLevel(2));
        f.driver.StepFrames(1); // the level is set up; its banner is still showing
        PlaneManager& board = f.Board();
        // The layout must be finished before OpenLevel, because stacks are drawn from the frame in
        // which the level starts.
        board.ResetPanels();
        // Cell 11's six neighbours hold colours 0 to 5. They are listed as locked so that the draw leaves them
        // alone; the draw sees cell 11 and seven edge cells (too few neighbours ever to be ringed).
        PlaneBase& ringed = f.Cell(11);
        std::vector<PlaneBase*> spares;
        for (auto& plane : board.m_planes)
        {
            // Once seven spares are chosen, any further edge cell falls through to the second
            // branch and is locked like the inner ones.
            if (plane->m_neibors.size() < 6 && spares.size() < 7)
            {
                spares.push_back(plane.Get());
            }
            else if (plane.Get() != &ringed)
            {
                board.LockGroundCell(*plane, 1);
            }
        }
        int colour = 0;
        for (auto& neighbour : ringed.m_neibors)
        {
            StandStack(f, *neighbour, colour++);
        }

        f.OpenLevel();
        f.driver.StepFrames(10);
        // Eight cells are open for seven stacks, so a stack wrongly put on cell 11 would also
        // leave one spare empty.
        EXPECT_EQ(ringed.m_state, PlaneState::Empty) << seed;
        for (PlaneBase* spare : spares)
        {
            EXPECT_EQ(spare->m_state, PlaneState::Occupied) << seed << " " << spare->GetNode().Name();
        }
        EXPECT_EQ(f.BoardStacks(), 6 + 7);
    }
}

TEST(PreplacedStacks, RetiredStacksAreReusedBeforeNewOnesAreMade)
{
    GameFixture f(7, StoreAtLevel(3));
    f.OpenLevel();
    f.driver.StepFrames(8);
    f.Game().Reload();
    f.driver.StepFrames(1);
    Node& parked = *f.scene.Find("TilesHolderDestroyPool");
    // Copied now, because stacks that go back into play are moved under another parent and leave
    // this pool.
    std::set<Node*> retired(parked.Children().begin(), parked.Children().end());
    ASSERT_GE(retired.size(), 7u);
    // An equal total at the end shows that the second level was served from existing stacks
    // without adding to them.
    std::size_t stacksBefore = f.scene.FindObjectsOfType<TilesHolder>(true).size();
    Node* firstInLine = parked.Child(0);

    f.OpenLevel();
    f.driver.StepFrames(8);
    std::vector<PlaneBase*> occupied = OccupiedCells(f.Board());
    ASSERT_EQ(occupied.size(), 7u);
    for (PlaneBase* cell : occupied)
    {
        EXPECT_TRUE(retired.count(&cell->m_tilesHolder->GetNode())) << cell->GetNode().Name();
        // A reused stack must show no trace of its earlier life, so scale and rotation have to be
        // back at their neutral values.
        EXPECT_EQ(cell->m_tilesHolder->GetNode().LocalScale(), (Vec3{1, 1, 1}));
        EXPECT_EQ(cell->m_tilesHolder->GetNode().LocalEulerAngles(), (Vec3{0, 0, 0}));
    }
    EXPECT_TRUE(std::any_of(occupied.begin(), occupied.end(),
                            [firstInLine](PlaneBase* c) { return &c->m_tilesHolder->GetNode() == firstInLine; }));
    EXPECT_EQ(f.scene.FindObjectsOfType<TilesHolder>(true).size(), stacksBefore);
}
