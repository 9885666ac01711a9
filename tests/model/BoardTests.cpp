// The board model on its own: the neighbour graph from the cells' positions, which stack stands where, and the
// exchange and the queries that read the stacks' tops.
#include "Scripts/Board.h"
#include "engine/Random.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

using namespace tessera;

namespace
{

// Cells in a row two apart: each cell's neighbours are the cells just before and after it.
Board Row(int cells)
{
    std::vector<Vec3> positions;
    for (int i = 0; i < cells; ++i)
    {
        positions.push_back({2.0f * static_cast<float>(i), 0, 0});
    }
    return Board(positions);
}

// A hexagonal board of two rings around cell 0, the centres `spacing` apart.
Board Hexagon(float spacing)
{
    std::vector<Vec3> positions{{0, 0, 0}};
    for (int q = -2; q <= 2; ++q)
    {
        for (int r = -2; r <= 2; ++r)
        {
            if ((q != 0 || r != 0) && std::abs(q + r) <= 2)
            {
                const float x = spacing * (static_cast<float>(q) + static_cast<float>(r) / 2);
                const float z = spacing * static_cast<float>(r) * std::sqrt(3.0f) / 2;
                positions.push_back({x, 0, z});
            }
        }
    }
    return Board(positions);
}

Board::StackId Stack(std::uint32_t n)
{
    return {n, 1};
}

} // namespace

TEST(BoardModel, CellsCloserThanThreeAreNeighboursBothWaysInBoardOrder)
{
    EXPECT_EQ(Board({{0, 0, 0}, {2.9f, 0, 0}}).Neibors(0), std::vector<int>{1});
    EXPECT_TRUE(Board({{0, 0, 0}, {3.0f, 0, 0}}).Neibors(0).empty());
    EXPECT_TRUE(Board({{0, 0, 0}, {0, 2.9f, 2.9f}}).Neibors(1).empty()) << "all three axes count";
    EXPECT_EQ(Row(4).Neibors(2), (std::vector<int>{1, 3}));

    // Six neighbours for a spacing from the root of 3 up to 3; closer, the six cells across two neighbours join.
    for (auto [spacing, around] : {std::pair{1.74f, 6u}, {2.99f, 6u}, {1.7f, 12u}})
    {
        const Board hexagon = Hexagon(spacing);
        EXPECT_EQ(hexagon.Neibors(0).size(), around) << spacing;
        for (int cell = 0; cell < hexagon.CellCount(); ++cell)
        {
            for (int n : hexagon.Neibors(cell))
            {
                ASSERT_NE(n, cell);
                const auto& back = hexagon.Neibors(n);
                ASSERT_NE(std::find(back.begin(), back.end(), cell), back.end()) << cell << " and " << n;
            }
        }
    }
}

TEST(BoardModel, AStackStandsOnOneCellAndACellHoldsOneStack)
{
    Board board = Row(4);
    board.Place(Stack(1), 0);
    EXPECT_EQ(board.State(0), PlaneState::Occupied);
    EXPECT_EQ(board.StackOn(0), Stack(1));

    board.Place(Stack(1), 2);
    EXPECT_EQ(board.State(0), PlaneState::Empty) << "the stack left its old cell";
    EXPECT_EQ(board.StackOn(0), std::nullopt);
    EXPECT_EQ(board.CellOf(Stack(1)), 2);

    board.Place(Stack(2), 2);
    EXPECT_EQ(board.CellOf(Stack(1)), std::nullopt) << "the stack the cell held is off the board";

    board.SetLockLevel(2, 1);
    EXPECT_EQ(board.State(2), PlaneState::Locked);
    EXPECT_EQ(board.LockLevel(2), 1);
    EXPECT_EQ(board.StackOn(2), Stack(2)) << "a lock leaves the stack listed";
    EXPECT_EQ(board.CountCells(PlaneState::Locked), 1);

    board.SetLockLevel(2, 0);
    board.Free(2);
    EXPECT_EQ(board.State(2), PlaneState::Empty);
    EXPECT_EQ(board.StackOn(2), std::nullopt);
    EXPECT_EQ(board.CountCells(PlaneState::Empty), 4);
}

TEST(BoardModel, TheExchangeSwapsAStackBesideItsColourAndListsEveryMovedStackOnce)
{
    struct Standing
    {
        int cell;
        int colour;
        int topCount;
    };
    struct Case
    {
        const char* name;
        std::vector<Standing> stacks; // stack i + 1 stands on its cell
        std::vector<std::uint32_t> moved;
        std::vector<int> endCells; // by stack
    };
    const Case cases[] = {
        {"one stack", {{0, 2, 3}}, {}, {0}},
        {"no colour twice", {{0, 2, 3}, {1, 3, 3}, {3, 4, 1}}, {}, {0, 1, 3}},
        // A (colour 2, the longest run) has D (colour 0) beside it: B takes D's cell and D takes B's, where E
        // already stands by D's colour, so colour 0 is handled as well and not walked.
        {"B beside A", {{0, 2, 5}, {1, 0, 1}, {3, 2, 3}, {4, 0, 1}}, {3, 2}, {0, 3, 1, 4}},
        // A has nobody beside it: it moves beside B instead, onto X's cell, and X takes A's.
        {"A beside B", {{0, 1, 5}, {4, 1, 3}, {5, 3, 2}}, {1, 3}, {5, 4, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Board board = Row(6);
        Board::Tops tops;
        for (std::size_t i = 0; i < c.stacks.size(); ++i)
        {
            const Board::StackId id = Stack(static_cast<std::uint32_t>(i + 1));
            board.Place(id, c.stacks[i].cell);
            tops[id] = {c.stacks[i].colour, c.stacks[i].topCount};
        }
        std::vector<Board::StackId> moved;
        for (std::uint32_t n : c.moved)
        {
            moved.push_back(Stack(n));
        }
        EXPECT_EQ(board.ExchangeTileHolders(tops), moved);
        for (std::size_t i = 0; i < c.stacks.size(); ++i)
        {
            EXPECT_EQ(board.CellOf(Stack(static_cast<std::uint32_t>(i + 1))), c.endCells[i]) << "stack " << i + 1;
            EXPECT_EQ(board.State(c.endCells[i]), PlaneState::Occupied);
        }
    }
}

TEST(BoardModel, ColoursWithAnEmptyNeighbourComeOnceInBoardOrderAndLockedCellsDoNotCount)
{
    Board board = Row(6);
    const Board::Tops tops{{Stack(1), {5, 1}}, {Stack(2), {5, 2}}, {Stack(3), {3, 1}}, {Stack(4), {7, 1}}};
    for (auto [stack, cell] : {std::pair{1u, 0}, {2u, 2}, {3u, 3}, {4u, 5}})
    {
        board.Place(Stack(stack), cell);
    }
    board.SetLockLevel(4, 1);
    EXPECT_EQ(board.GetColorsWithEmptyNeibor(tops), std::vector<int>{5});
    board.SetLockLevel(4, 0);
    EXPECT_EQ(board.GetColorsWithEmptyNeibor(tops), (std::vector<int>{5, 3, 7}));
}

TEST(BoardModel, LocksOfOneDrawStandApartUntilTheBoardRunsOutAndNoCellIsLockedTwice)
{
    for (std::uint64_t seed = 1; seed <= 30; ++seed)
    {
        Board board = Hexagon(2.0f);
        Random random(seed);
        // No three cells of two rings cover the board with their neighbours, so four locks always stand apart;
        // the next eighteen refill, come to stand beside them and run out when every cell is locked.
        const auto drawn = board.LockCells({{4, 4, 1}, {0, 0, 1}, {18, 0, 2}}, random);
        ASSERT_EQ(drawn.size(), 19u);
        std::set<int> cells;
        for (std::size_t i = 0; i < drawn.size(); ++i)
        {
            const auto [cell, level] = drawn[i];
            ASSERT_TRUE(cells.insert(cell).second) << "cell " << cell << " locked twice";
            EXPECT_EQ(level, i < 4 ? 1 : 2);
            EXPECT_EQ(board.State(cell), PlaneState::Locked);
            EXPECT_EQ(board.LockLevel(cell), level);
        }
        for (std::size_t i = 0; i < 4; ++i)
        {
            for (std::size_t j = 0; j < i; ++j)
            {
                const auto& around = board.Neibors(drawn[i].first);
                EXPECT_EQ(std::count(around.begin(), around.end(), drawn[j].first), 0) << "seed " << seed;
            }
        }
    }
}
