#pragma once

#include "Scripts/PlaneState.h"
#include "engine/Math.h"
#include "engine/Object.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace tessera
{

// The board as the game reasons about it: cells by index in board order, each cell's neighbours, state and lock
// level, and which stack stands on which cell. Stacks are known by their ids; what lies on them is asked for
// when a query needs it. The cells in the scene show this model.
class Random;

class Board
{
public:
    using StackId = ObjectId;

    // One lock order of a level's row: `num` cells, or from `num` to `maxNum` (both included) when that is more,
    // each locked with `level`.
    struct LockCellLevels
    {
        int num = 0;
        int maxNum = 0;
        int level = 1;
    };

    // What the exchange and the queries read of a stack: its top colour and the length of its top run.
    struct StackTop
    {
        int colorId = -1;
        int topCount = 0;
    };
    using Tops = std::map<StackId, StackTop>;

    // Cells closer than this are neighbours.
    static constexpr float kNeighbourDistance = 3.0f;

    Board() = default;
    // Each cell's neighbours are the other cells closer than kNeighbourDistance, in board order.
    explicit Board(const std::vector<Vec3>& positions);

    int CellCount() const { return static_cast<int>(m_cells.size()); }
    const std::vector<int>& Neibors(int cell) const { return At(cell).neibors; }
    PlaneState State(int cell) const { return At(cell).state; }
    int LockLevel(int cell) const { return At(cell).lockLevel; }
    std::optional<StackId> StackOn(int cell) const { return At(cell).stack; }
    std::optional<int> CellOf(StackId stack) const;
    int CountCells(PlaneState state) const;

    // The stack stands on the cell, which becomes occupied; a stack the cell held, and the cell the stack stood
    // on, are let go (that cell becomes empty).
    void Place(StackId stack, int cell);
    // No stack on the cell; it becomes empty.
    void Free(int cell);
    // A level other than 0 locks the cell, 0 empties it; the stack on it, if any, stays listed.
    void SetLockLevel(int cell, int level);

    // Draws the cells a level's lock orders lock, in order, as (cell, level): no two neighbours while untouched
    // cells remain, never a cell locked twice. The cells are locked here as they are drawn.
    std::vector<std::pair<int, int>> LockCells(const std::vector<LockCellLevels>& orders, Random& random);

    // The exchange item: swaps stacks so that stacks of one top colour become neighbours, for a few colours.
    // Returns the stacks that changed cells, each once, in the order they were first moved; none when nothing
    // could be swapped, and then the board is unchanged.
    std::vector<StackId> ExchangeTileHolders(const Tops& tops);
    // Each top colour, once, that has an empty cell next to one of its stacks, in board order.
    std::vector<int> GetColorsWithEmptyNeibor(const Tops& tops) const;

private:
    struct Cell
    {
        PlaneState state = PlaneState::Empty;
        int lockLevel = 0;
        std::vector<int> neibors;
        std::optional<StackId> stack;
    };

    const Cell& At(int cell) const { return m_cells.at(static_cast<std::size_t>(cell)); }
    Cell& At(int cell) { return m_cells.at(static_cast<std::size_t>(cell)); }
    bool Holds(int cell) const { return State(cell) == PlaneState::Occupied && StackOn(cell).has_value(); }
    // Swaps `stack` into `cell`; the cell's stack takes the stack's old cell. Records the handled colours.
    void SwapInto(StackId stack, int cell, const Tops& tops, std::vector<StackId>& moved,
                  std::vector<int>& handledColors);

    std::vector<Cell> m_cells;
};

} // namespace tessera
