/*
 * Checks the hexagonal board, the tile stacks and the tie between them. The board tests build
 * cells from positions and look at the neighbours that result, once on a bare two-cell scene and
 * once on the game's own board. The stack tests look at content, parking and reuse through the
 * pool node. The last test moves stacks between cells and checks that the cell, the stack and the
 * board's model agree after each change.
 */
#include "GameFixture.h"
#include "Scripts/ObjectPositionData.h"
#include "Scripts/Tile.h"

#include <gtest/gtest.h>
#include <map>

using namespace tessera;
using tessera::testing::GameFixture;

namespace
{

// A board of two cells at the given distance, built from a layout like the game's.
int NeighboursAtDistance(float distance)
{
    // Returns the sum of both cells' neighbour counts: 2 when each lists the other, 0 when neither
    // does, and 1 if the relation were one-sided.
    Scene scene;
    scene.BeginBatch(); // as a scene load does: creation steps run once everything is wired
    Node& board = scene.CreateNode("Board");
    auto& layout = board.AddComponent<ObjectPositionData>();
    layout.childrenPositions = {{{0, 0, 0}}, {{distance, 0, 0}}};
    auto& manager = board.AddComponent<PlaneManager>();
    // Set after the component is added, which works because the open batch holds back the creation
    // step that needs it.
    manager.planePrefab = [](Scene& s, Node* parent) -> Node&
    {
        Node& cell = s.CreateNode("Hexa", parent);
        cell.AddComponent<PlaneBase>();
        return cell;
    };
    // The cells are created here, so m_planes must not be read any earlier.
    scene.EndBatch();
    return static_cast<int>(manager.m_planes[0]->m_neibors.size() + manager.m_planes[1]->m_neibors.size());
}

} // namespace

TEST(Board, CellsCloserThanThreeAreNeighboursAndThreeApartAreNot)
{
    EXPECT_EQ(NeighboursAtDistance(2.9f), 2);
    // The limit itself is excluded: a distance of exactly 3 no longer counts as neighbouring.
    EXPECT_EQ(NeighboursAtDistance(3.0f), 0);
}

TEST(Board, TheGameBoardGivesInnerCellsSixNeighboursAndNamesCellsByIndex)
{
    GameFixture f;
    EXPECT_EQ(f.Cell(11).m_neibors.size(), 6u);
    for (int i : {0, 11, 23})
    {
        EXPECT_EQ(f.Cell(i).GetNode().Name(), "Hexa" + std::to_string(i));
        EXPECT_EQ(f.Cell(i).GetNode().WorldPosition(), f.data.cells[static_cast<std::size_t>(i)]);
    }
}

TEST(Stack, FixedContentIsLaidBottomFirstAndTheStackIsSwitchedOff)
{
    GameFixture f;
    f.OpenLevel();
    // Two tiles of colour 2 lie below six of colour 1, which makes 8 tiles. The top run decides
    // the stack's colour, 1, and its top count, 6.
    TilesHolder& stack = *f.Tray().tilesHolders[1]; // {2 -> 2, 6 -> 1}
    ASSERT_EQ(stack.GetListSize(), 8);
    EXPECT_EQ(stack.m_colorId, 1);
    EXPECT_EQ(stack.m_topColorCount, 6);
    EXPECT_FALSE(stack.Enabled());
    for (int k = 0; k < 8; ++k)
    {
        const Tile& tile = *stack.tiles[static_cast<std::size_t>(k)];
        EXPECT_EQ(tile.colorId, k < 2 ? 2 : 1);
        // Tiles are 0.25 apart starting at 0, so the eighth lies at 1.75.
        EXPECT_NEAR(tile.GetNode().LocalPosition().y, 0.25f * static_cast<float>(k), 1e-5f);
    }
}

TEST(Stack, LevelOneStacksUseThreeColoursInTwoRunsOfTwoToFiveTiles)
{
    auto store = std::make_shared<MemoryStore>();
    GameFixture f(11, store);
    f.OpenLevel();
    Node* parked = f.scene.Find("TilesHolderDestroyPool");
    std::map<int, int> sizes;
    // One stack is reused for many random fills, enough for both the smallest and the largest size
    // to turn up.
    for (int i = 0; i < 300; ++i)
    {
        TilesHolder& stack = *f.Tray().tilesHolders[0];
        stack.ResetTilesHolder();
        ASSERT_EQ(stack.GetNode().Parent(), parked);
        // The reset switched the node off and left it under the pool node, so it is switched on
        // and filled by hand, without going back to the tray.
        stack.GetNode().SetActive(true);
        stack.StartSpawn();
        ++sizes[stack.GetListSize()];
        for (auto& tile : stack.tiles)
        {
            EXPECT_LT(tile->colorId, 3);
        }
        EXPECT_GE(stack.m_topColorCount, 1);
    }
    // A std::map is sorted by key, so its first key is the smallest size seen and its last the
    // largest.
    EXPECT_EQ(sizes.begin()->first, 2);
    EXPECT_EQ(sizes.rbegin()->first, 5);
}

TEST(Stack, ResetParksTheStackEmptyAndFreesItsCell)
{
    GameFixture f;
    f.OpenLevel();
    // Taken before the reset, because afterwards the cell no longer leads to the stack.
    TilesHolder& stack = *f.Cell(11).m_tilesHolder;
    stack.ResetTilesHolder();
    f.driver.StepFrames(1);
    EXPECT_EQ(f.Cell(11).m_state, PlaneState::Empty);
    EXPECT_FALSE(f.Cell(11).m_tilesHolder);
    EXPECT_FALSE(stack.GetNode().ActiveSelf());
    EXPECT_EQ(stack.GetNode().Parent(), f.scene.Find("TilesHolderDestroyPool"));
    EXPECT_EQ(stack.GetNode().WorldPosition(), (Vec3{0, 0, 0}));
    EXPECT_TRUE(stack.tiles.empty());
    EXPECT_EQ(stack.GetNode().ChildCount(), 0);
    // -1 is the colour of a stack without tiles.
    EXPECT_EQ(stack.m_colorId, -1);
}

// A cell and a stack are tied in one place, which keeps the board's model, the cells and the stack in step: a
// stack put on another cell leaves its old one, and the stack a cell held is let go.
TEST(Board, ACellAndItsStackAreTiedAndLetGoTogetherWithTheModel)
{
    GameFixture f;
    f.OpenLevel();
    const Board& model = f.Board().Model();
    TilesHolder& first = *f.Cell(11).m_tilesHolder;
    TilesHolder& second = *f.Tray().tilesHolders[0];

    // The stack is not released from cell 11 first; holding it on cell 12 has to do that as well.
    f.Cell(12).Hold(&first);
    EXPECT_EQ(f.Cell(11).m_state, PlaneState::Empty);
    EXPECT_FALSE(f.Cell(11).m_tilesHolder);
    EXPECT_EQ(first.groundTile.Get(), &f.Cell(12).GetNode());
    EXPECT_EQ(model.CellOf(first.Id()), 12);

    // This stack comes from the tray, so no other cell takes over the one it pushes out, and the
    // model must report no cell for that one.
    f.Cell(12).Hold(&second);
    EXPECT_FALSE(first.groundTile) << "the stack the cell held is let go";
    EXPECT_EQ(model.CellOf(first.Id()), std::nullopt);
    EXPECT_EQ(f.Cell(12).m_tilesHolder.Get(), &second);

    // Here the stack lets go, not the cell, and the cell must still end up empty.
    second.ResetTilesHolder();
    EXPECT_EQ(f.Cell(12).m_state, PlaneState::Empty);
    EXPECT_FALSE(second.groundTile);
    // Goes over the whole board, not just cells 11 and 12, so that a change to a cell that took no
    // part is noticed too.
    for (int cell = 0; cell < model.CellCount(); ++cell)
    {
        EXPECT_EQ(model.State(cell), f.Cell(cell).m_state) << cell;
        EXPECT_EQ(model.StackOn(cell).has_value(), static_cast<bool>(f.Cell(cell).m_tilesHolder)) << cell;
    }
}
