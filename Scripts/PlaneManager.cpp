/*
 * Builds the board's cells from the layout and keeps them in step with a Board model that decides
 * neighbours, locks and swaps. A cell's place in m_planes is also its index in the model, and the
 * code here relies on that whenever it turns a model answer into a cell. An exchange changes the
 * model and the cells at once, then flies the stacks over in three chained tweens, the last of
 * which reports to the GameManager.
 */
#include "Scripts/PlaneManager.h"

#include "Scripts/GameManager.h"
#include "Scripts/ObjectPositionData.h"
#include "Scripts/SceneContract.h"
#include "Scripts/TilesHolder.h"
#include "engine/Bound.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "engine/ui/Ui.h"

#include <algorithm>

namespace tessera
{

// The order matters: the neighbours are worked out from the world positions of the cells that
// CreateBoard has just made.
void PlaneManager::Awake()
{
    m_gameManager = GetScene().FindObjectOfType<GameManager>();
    CreateBoard();
    ComputeNeighbours();
}

void PlaneManager::CreateBoard()
{
    auto* layout = GetNode().GetComponent<ObjectPositionData>();
    // Without a layout or a prefab no cells are made, and the model is then built from an empty
    // list of positions.
    if (!layout || !planePrefab)
    {
        return;
    }
    for (std::size_t i = 0; i < layout->childrenPositions.size(); ++i)
    {
        Node& cell = GetScene().Instantiate(planePrefab, layout->childrenPositions[i].worldPosition, {}, &GetNode());
        cell.SetName("Hexa" + std::to_string(i));
        m_planes.emplace_back(cell.GetComponent<PlaneBase>());
        m_planes.back()->m_planeManager = *this;
        // PlaneBase passes this index to the model when it locks, holds or frees, so it must match
        // the cell's position in m_planes.
        m_planes.back()->m_index = static_cast<int>(i);
    }
}

void PlaneManager::ComputeNeighbours()
{
    std::vector<Vec3> positions;
    for (auto& plane : m_planes)
    {
        positions.push_back(plane->GetNode().WorldPosition());
    }
    // This replaces the whole model, including its locks and placed stacks, so it belongs before
    // either is set. The positions are in m_planes order, which makes model index i the cell
    // m_planes[i].
    m_board = Board(positions);
    for (std::size_t i = 0; i < m_planes.size(); ++i)
    {
        std::vector<Ref<PlaneBase>> neighbours;
        for (int n : m_board.Neibors(static_cast<int>(i)))
        {
            neighbours.push_back(m_planes[static_cast<std::size_t>(n)]);
        }
        m_planes[i]->SetNeibors(std::move(neighbours));
    }
}

bool PlaneManager::IsLocked(const Node& cell) const
{
    return std::any_of(m_lockedPlanes.begin(), m_lockedPlanes.end(),
                       [&cell](const Ref<Node>& n) { return n == &cell; });
}

void PlaneManager::ResetPanels()
{
    m_lockedPlanes.clear();
    for (auto& plane : m_planes)
    {
        plane->Reset();
    }
}

// From level 2 on, the result cycles through 2 to 6: level 6 gives 6, level 7 gives (5 % 5) + 2 =
// 2. Level 1 gives 1, because -1 % 5 is -1 in C++.
int PlaneManager::EffectiveLockLevel(int curLevel)
{
    return ((curLevel - 2) % 5) + 2;
}

// Uses the row with the highest level not above the effective one: with rows 2, 4 and 6, level 10
// has the effective level 5 and takes row 4. Only the list of locked cells is cleared here, not
// the cells' own locks, so a new level needs ResetPanels first, as ResetGame does.
void PlaneManager::LockCellsByLevel(int curLevel)
{
    m_lockedPlanes.clear();
    int effective = EffectiveLockLevel(curLevel);
    int targetLevel = 0;
    for (const LockCellData& row : lockCellDatas)
    {
        if (row.level <= effective)
        {
            targetLevel = std::max(targetLevel, row.level);
        }
    }
    auto row = std::find_if(lockCellDatas.begin(), lockCellDatas.end(),
                            [targetLevel](const LockCellData& r) { return r.level == targetLevel; });
    if (row == lockCellDatas.end())
    {
        return;
    }
    for (auto [cell, level] : m_board.LockCells(row->levels, GetScene().GetRandom()))
    {
        LockGroundCell(*m_planes[static_cast<std::size_t>(cell)], level);
    }
}

void PlaneManager::LockGroundCell(PlaneBase& cell, int level)
{
    cell.SetLockLevel(level);
    if (cell.m_lockBtn)
    {
        if (auto* button = cell.m_lockBtn->GetComponent<Button>())
        {
            // Rebinding replaces the earlier binding, so a click reports once however often the cell was locked.
            button->RemoveAllListeners();
            Ref<Node> cellNode(cell.GetNode());
            Ref<GameManager> game = m_gameManager;
            // The handler tests both references when the click comes, not when it is bound, so a
            // click after either has gone does nothing.
            button->AddListener(
                [game, cellNode]
                {
                    if (game && cellNode)
                    {
                        game->onUnlockGroundCellClicked(cellNode.Get());
                    }
                });
        }
    }
    if (level >= 1)
    {
        m_lockedPlanes.emplace_back(cell.GetNode());
    }
}

void PlaneManager::UnlockGroundCell(Node* cell)
{
    // A null cell asks for a random locked one. If none is locked, the pointer stays null and the
    // method returns below without a change.
    if (!cell && !m_lockedPlanes.empty())
    {
        cell = m_lockedPlanes[static_cast<std::size_t>(
                                  GetScene().GetRandom().Range(0, static_cast<int>(m_lockedPlanes.size())))]
                   .Get();
    }
    PlaneBase* plane = cell ? cell->GetComponent<PlaneBase>() : nullptr;
    if (!plane)
    {
        return;
    }
    if (plane->LockLevel() == 1)
    {
        std::erase_if(m_lockedPlanes, [cell](const Ref<Node>& n) { return n == cell; });
    }
    plane->SetLockLevel(0);
}

// ---- Stack exchange and board queries ----

Board::Tops PlaneManager::StackTops() const
{
    Board::Tops tops;
    for (const auto& plane : m_planes)
    {
        if (const TilesHolder* holder = plane->m_tilesHolder.Get())
        {
            tops[holder->Id()] = {holder->m_colorId, holder->m_topColorCount};
        }
    }
    return tops;
}

bool PlaneManager::ExchangeTileHolders(int /*num*/)
{
    std::vector<Board::StackId> moved = m_board.ExchangeTileHolders(StackTops());
    // No animation starts in this case, so no OnExchangeAnimEnded will follow; the caller has to
    // go by the false result.
    if (moved.empty())
    {
        return false;
    }
    // The cells and the stacks show their new places at once; the stacks' nodes follow in the animation.
    std::vector<TilesHolder*> tilesHolders;
    for (Board::StackId id : moved)
    {
        auto* holder = dynamic_cast<TilesHolder*>(Object::Resolve(id));
        // The model has already moved the stacks, so CellOf gives the new cell. When two stacks
        // swap, the first Hold clears the other stack's groundTile, and that stack's own Hold sets
        // it again. The animation reads groundTile, so it can start only after the whole loop.
        m_planes[static_cast<std::size_t>(*m_board.CellOf(id))]->Hold(holder);
        tilesHolders.push_back(holder);
    }
    StartExchangeAnimation(tilesHolders);
    return true;
}

// Every moved stack rises, travels over its new cell and comes down onto it; the last one down ends the exchange.
void PlaneManager::StartExchangeAnimation(const std::vector<TilesHolder*>& tilesHolders)
{
    std::vector<Ref<TilesHolder>> moved(tilesHolders.begin(), tilesHolders.end());
    for (std::size_t i = 0; i < tilesHolders.size(); ++i)
    {
        Node& node = tilesHolders[i]->GetNode();
        Vec3 cell = tilesHolders[i]->groundTile->WorldPosition();
        // It comes down to the height at which a dropped stack stands on its cell.
        ExchangeFlight flight{Ref<Node>(node),
                              {cell.x, kExchangeLiftHeight, cell.z},
                              cell.y + board::kTileSpacing,
                              i + 1 == tilesHolders.size(),
                              moved};
        // Each of the three legs takes 0.5 seconds, so a flight lasts 1.5 seconds and all stacks
        // move together. The callbacks capture the flight by value, as the local one is gone
        // before they run.
        GetScene()
            .Tweens()
            .LocalMoveY(node, kExchangeLiftHeight, kExchangeLegSeconds)
            .SetEase(Ease::InOutSine)
            .OnComplete(Bound(*this, [flight](PlaneManager& self) { self.ExchangeTravel(flight); }));
    }
}

void PlaneManager::ExchangeTravel(const ExchangeFlight& flight)
{
    if (!flight.stack)
    {
        return;
    }
    GetScene()
        .Tweens()
        .Move(*flight.stack, flight.over, kExchangeLegSeconds)
        .SetEase(Ease::InOutSine)
        .OnComplete(Bound(*this, [flight](PlaneManager& self) { self.ExchangeLand(flight); }));
}

void PlaneManager::ExchangeLand(const ExchangeFlight& flight)
{
    if (!flight.stack)
    {
        return;
    }
    GetScene()
        .Tweens()
        .LocalMoveY(*flight.stack, flight.standingHeight, kExchangeLegSeconds)
        .SetEase(Ease::InOutSine)
        .OnComplete(Bound(*this,
                          [flight](PlaneManager& self)
                          {
                              // Only the flight marked last reports, handing over all the moved
                              // stacks, so one exchange does not end once per stack.
                              if (flight.last && self.m_gameManager)
                              {
                                  self.m_gameManager->OnExchangeAnimEnded(flight.moved);
                              }
                          }));
}

std::vector<int> PlaneManager::GetColorsWithEmptyNeibor() const
{
    // The tops are gathered afresh for each query, so the model works with the colours the stacks
    // have now.
    return m_board.GetColorsWithEmptyNeibor(StackTops());
}

} // namespace tessera
