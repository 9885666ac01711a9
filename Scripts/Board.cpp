/*
 * Holds the board's rules without touching scene objects: cells are indices, stacks are ids, and
 * each cell records its own state and stack. Place, Free and SetLockLevel edit cells directly,
 * LockCells picks cells at random and locks them, and ExchangeTileHolders swaps stacks between
 * occupied cells. No index from stack to cell is kept, so CellOf scans the cells. Top colours and
 * run lengths come from a map the caller passes in.
 */
#include "Scripts/Board.h"

#include "engine/Random.h"

#include <algorithm>
#include <utility>

namespace tessera
{

namespace
{

template <typename T> bool Contains(const std::vector<T>& list, const T& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A stack missing from the map reads as colour -1 with a run of 0, so all such stacks fall into
// one colour group.
Board::StackTop TopOf(const Board::Tops& tops, Board::StackId stack)
{
    auto top = tops.find(stack);
    return top == tops.end() ? Board::StackTop{} : top->second;
}

} // namespace

Board::Board(const std::vector<Vec3>& positions) : m_cells(positions.size())
{
    for (std::size_t p = 0; p < positions.size(); ++p)
    {
        for (std::size_t c = 0; c < positions.size(); ++c)
        {
            // Each pair is tested from both sides, so being neighbours is mutual. Two cells
            // exactly 3.0 apart are not neighbours.
            if (c != p && Distance(positions[c], positions[p]) < kNeighbourDistance)
            {
                m_cells[p].neibors.push_back(static_cast<int>(c));
            }
        }
    }
}

std::optional<int> Board::CellOf(StackId stack) const
{
    auto cell = std::find_if(m_cells.begin(), m_cells.end(), [stack](const Cell& c) { return c.stack == stack; });
    return cell == m_cells.end() ? std::nullopt : std::optional<int>(static_cast<int>(cell - m_cells.begin()));
}

int Board::CountCells(PlaneState state) const
{
    return static_cast<int>(
        std::count_if(m_cells.begin(), m_cells.end(), [state](const Cell& c) { return c.state == state; }));
}

void Board::Place(StackId stack, int cell)
{
    // The old cell must be found before the new one is written: CellOf returns the first match, so
    // a later search could find the new cell and leave the old one occupied. Placing a stack on
    // the cell it already stands on frees nothing.
    if (std::optional<int> old = CellOf(stack); old && *old != cell)
    {
        Free(*old);
    }
    At(cell).stack = stack;
    At(cell).state = PlaneState::Occupied;
}

void Board::Free(int cell)
{
    At(cell).stack.reset();
    At(cell).state = PlaneState::Empty;
}

void Board::SetLockLevel(int cell, int level)
{
    // Holds needs both the occupied state and a stack, so a stack listed on a cell changed here
    // stays out of the exchange and the colour query until it is placed again.
    At(cell).state = level != 0 ? PlaneState::Locked : PlaneState::Empty;
    At(cell).lockLevel = level;
}

std::vector<std::pair<int, int>> Board::LockCells(const std::vector<LockCellLevels>& orders, Random& random)
{
    std::vector<std::pair<int, int>> drawn;
    std::vector<int> locked; // this draw's cells of level 1 or more
    std::vector<int> candidates;
    for (int cell = 0; cell < CellCount(); ++cell)
    {
        candidates.push_back(cell);
    }
    for (const LockCellLevels& order : orders)
    {
        // Range excludes its upper end, hence the + 1: num 2 with maxNum 4 asks for 2, 3 or 4
        // cells, while num 2 with maxNum 0 asks for exactly 2.
        const int n = order.maxNum > order.num ? random.Range(order.num, order.maxNum + 1) : order.num;
        for (int i = 0; i < n; ++i)
        {
            if (candidates.empty())
            {
                for (int cell = 0; cell < CellCount(); ++cell)
                {
                    if (!Contains(locked, cell))
                    {
                        candidates.push_back(cell);
                    }
                }
            }
            // Still empty after the refill means that this draw has locked every cell, so the rest
            // of the order goes unfilled.
            if (candidates.empty())
            {
                break;
            }
            const int chosen =
                candidates[static_cast<std::size_t>(random.Range(0, static_cast<int>(candidates.size())))];
            SetLockLevel(chosen, order.level);
            drawn.emplace_back(chosen, order.level);
            // Level 0 leaves its cell unlocked, so the cell stays eligible when the candidates are
            // refilled.
            if (order.level >= 1)
            {
                locked.push_back(chosen);
            }
            // The chosen cell's neighbours wait until every untouched cell has been drawn.
            std::erase(candidates, chosen);
            for (int neighbour : Neibors(chosen))
            {
                std::erase(candidates, neighbour);
            }
        }
    }
    return drawn;
}

// Works greedily, starting with the colour that has the longest top run. For a colour with two or
// more stacks it first tries to bring the second stack next to the first; if the first has no
// usable neighbour, it brings the first next to one of the others instead. Stacks trade places
// only with stacks, so empty and locked cells are never targets.
std::vector<Board::StackId> Board::ExchangeTileHolders(const Tops& tops)
{
    std::vector<int> occupied;
    for (int cell = 0; cell < CellCount(); ++cell)
    {
        if (Holds(cell))
        {
            occupied.push_back(cell);
        }
    }
    if (occupied.size() < 2)
    {
        return {};
    }
    // Stacks grouped by top colour, colours in order of first appearance, each group longest top run first.
    std::vector<std::pair<int, std::vector<StackId>>> sameColorTilesHolder;
    for (int cell : occupied)
    {
        const StackId stack = *StackOn(cell);
        const int colour = TopOf(tops, stack).colorId;
        auto group = std::find_if(sameColorTilesHolder.begin(), sameColorTilesHolder.end(),
                                  [colour](const auto& g) { return g.first == colour; });
        if (group == sameColorTilesHolder.end())
        {
            group = sameColorTilesHolder.insert(sameColorTilesHolder.end(), {colour, {}});
        }
        group->second.push_back(stack);
    }
    auto longerRun = [&tops](StackId a, StackId b) { return TopOf(tops, a).topCount > TopOf(tops, b).topCount; };
    for (auto& group : sameColorTilesHolder)
    {
        std::stable_sort(group.second.begin(), group.second.end(), longerRun);
    }
    // Compares just the front stack of each group, so the groups must be sorted first: runs {2, 5}
    // and {4, 3} compare as 5 against 4. Stable sorting keeps ties in board order.
    std::stable_sort(sameColorTilesHolder.begin(), sameColorTilesHolder.end(),
                     [&longerRun](const auto& a, const auto& b)
                     { return longerRun(a.second.front(), b.second.front()); });

    std::vector<StackId> tilesHolders;
    std::vector<int> handledColors;
    // A neighbour may give its place once, unless its colour is still unhandled.
    auto qualifies = [&](int cell)
    {
        // Holds comes first because it guarantees the stack that the later tests dereference.
        return Holds(cell) && (!Contains(tilesHolders, *StackOn(cell)) ||
                               !Contains(handledColors, TopOf(tops, *StackOn(cell)).colorId));
    };
    auto firstQualifyingNeighbour = [&](StackId stack) -> std::optional<int>
    {
        // The cell is looked up on each call, since an earlier swap may have moved the stack.
        for (int neighbour : Neibors(*CellOf(stack)))
        {
            if (qualifies(neighbour))
            {
                return neighbour;
            }
        }
        return std::nullopt;
    };
    for (auto& [colour, group] : sameColorTilesHolder)
    {
        if (group.size() < 2 || Contains(handledColors, colour))
        {
            continue;
        }
        if (std::optional<int> target = firstQualifyingNeighbour(group[0]))
        {
            SwapInto(group[1], *target, tops, tilesHolders, handledColors);
        }
        else
        {
            for (std::size_t i = 1; i < group.size(); ++i)
            {
                if (std::optional<int> next = firstQualifyingNeighbour(group[i]))
                {
                    SwapInto(group[0], *next, tops, tilesHolders, handledColors);
                    break;
                }
            }
        }
        // The limit counts recorded entries, not swaps. SwapInto can also record the displaced
        // stack's colour, so two swaps may be enough to end the loop.
        if (handledColors.size() > 2)
        {
            break;
        }
    }
    return tilesHolders;
}

void Board::SwapInto(StackId stack, int cell, const Tops& tops, std::vector<StackId>& moved,
                     std::vector<int>& handledColors)
{
    const StackId other = *StackOn(cell);
    const int origin = *CellOf(stack);
    if (!Contains(moved, stack))
    {
        moved.push_back(stack);
    }
    if (!Contains(moved, other))
    {
        moved.push_back(other);
    }
    // Both ids and the origin were read before this write, because CellOf searches by content and
    // would be misled by a half-finished swap. The states need no change, as both cells are
    // occupied before and after.
    At(cell).stack = stack;
    At(origin).stack = other;
    handledColors.push_back(TopOf(tops, stack).colorId);
    // The stack that came to the old cell may already stand by its colour.
    const int otherColour = TopOf(tops, other).colorId;
    for (int neighbour : Neibors(origin))
    {
        if (Holds(neighbour) && TopOf(tops, *StackOn(neighbour)).colorId == otherColour)
        {
            handledColors.push_back(otherColour);
        }
    }
}

std::vector<int> Board::GetColorsWithEmptyNeibor(const Tops& tops) const
{
    std::vector<int> colors;
    for (int cell = 0; cell < CellCount(); ++cell)
    {
        if (!Holds(cell))
        {
            continue;
        }
        const int colour = TopOf(tops, *StackOn(cell)).colorId;
        const auto& around = Neibors(cell);
        // The colour test comes first, so neighbours are not scanned again for a colour already
        // listed. A locked neighbour does not count as empty.
        if (!Contains(colors, colour) &&
            std::any_of(around.begin(), around.end(), [this](int n) { return State(n) == PlaneState::Empty; }))
        {
            colors.push_back(colour);
        }
    }
    return colors;
}

} // namespace tessera
