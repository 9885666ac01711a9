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

void PlaneManager::Awake()
{
    m_gameManager = GetScene().FindObjectOfType<GameManager>();
    CreateBoard();
    ComputeNeighbours();
}

void PlaneManager::CreateBoard()
{
    auto* layout = GetNode().GetComponent<ObjectPositionData>();
    if (!layout || !planePrefab)
    {
        return;
    }
    for (std::size_t i = 0; i < layout->childrenPositions.size(); ++i)
    {
        Node& cell = GetScene().Instantiate(planePrefab, layout->childrenPositions[i].worldPosition, {}, &GetNode());
        cell.SetName("Hexa" + std::to_string(i));
        m_planes.emplace_back(cell.GetComponent<PlaneBase>());
    }
}

void PlaneManager::ComputeNeighbours()
{
    for (auto& plane : m_planes)
    {
        std::vector<Ref<PlaneBase>> neighbours;
        Vec3 p = plane->GetNode().WorldPosition();
        for (Node* child : GetNode().Children())
        {
            if (child != &plane->GetNode() && Distance(child->WorldPosition(), p) < kNeighbourDistance)
            {
                neighbours.emplace_back(child->GetComponent<PlaneBase>());
            }
        }
        plane->SetNeibors(std::move(neighbours));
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

int PlaneManager::EffectiveLockLevel(int curLevel)
{
    return ((curLevel - 2) % 5) + 2;
}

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
    std::vector<PlaneBase*> candidates;
    for (auto& plane : m_planes)
    {
        candidates.push_back(plane.Get());
    }
    if (row == lockCellDatas.end())
    {
        return;
    }
    Random& random = GetScene().GetRandom();
    for (const LockCellLevels& order : row->levels)
    {
        int n = order.maxNum > order.num ? random.Range(order.num, order.maxNum + 1) : order.num;
        for (int i = 0; i < n; ++i)
        {
            if (candidates.empty())
            {
                for (auto& plane : m_planes)
                {
                    if (!IsLocked(plane->GetNode()))
                    {
                        candidates.push_back(plane.Get());
                    }
                }
            }
            if (candidates.empty())
            {
                break;
            }
            PlaneBase* chosen =
                candidates[static_cast<std::size_t>(random.Range(0, static_cast<int>(candidates.size())))];
            LockGroundCell(*chosen, order.level);
            std::erase(candidates, chosen);
            for (auto& neighbour : chosen->m_neibors)
            {
                std::erase(candidates, neighbour.Get());
            }
        }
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

namespace
{

template <typename T> bool Contains(const std::vector<T>& list, const T& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

PlaneBase* CellOf(const TilesHolder& holder)
{
    return holder.groundTile ? holder.groundTile->GetComponent<PlaneBase>() : nullptr;
}

} // namespace

bool PlaneManager::ExchangeTileHolders(int /*num*/)
{
    std::vector<PlaneBase*> occupied;
    for (auto& plane : m_planes)
    {
        if (plane->m_state == PlaneState::Occupied && plane->m_tilesHolder)
        {
            occupied.push_back(plane.Get());
        }
    }
    if (occupied.size() < 2)
    {
        return false;
    }
    // Stacks grouped by top colour, colours in order of first appearance, each group longest top run first.
    std::vector<std::pair<int, std::vector<TilesHolder*>>> sameColorTilesHolder;
    for (PlaneBase* cell : occupied)
    {
        TilesHolder* holder = cell->m_tilesHolder.Get();
        auto group = std::find_if(sameColorTilesHolder.begin(), sameColorTilesHolder.end(),
                                  [holder](const auto& g) { return g.first == holder->m_colorId; });
        if (group == sameColorTilesHolder.end())
        {
            sameColorTilesHolder.push_back({holder->m_colorId, {}});
            group = sameColorTilesHolder.end() - 1;
        }
        group->second.push_back(holder);
    }
    auto longerRun = [](const TilesHolder* a, const TilesHolder* b) { return a->m_topColorCount > b->m_topColorCount; };
    for (auto& group : sameColorTilesHolder)
    {
        std::stable_sort(group.second.begin(), group.second.end(), longerRun);
    }
    std::stable_sort(sameColorTilesHolder.begin(), sameColorTilesHolder.end(),
                     [&longerRun](const auto& a, const auto& b)
                     { return longerRun(a.second.front(), b.second.front()); });

    std::vector<TilesHolder*> tilesHolders;
    std::vector<int> handledColors;
    auto qualifies = [&](const PlaneBase& cell)
    {
        const TilesHolder* holder = cell.m_tilesHolder.Get();
        return cell.m_state == PlaneState::Occupied && holder &&
               (std::find(tilesHolders.begin(), tilesHolders.end(), holder) == tilesHolders.end() ||
                !Contains(handledColors, holder->m_colorId));
    };
    auto firstQualifyingNeighbour = [&](const TilesHolder& holder) -> PlaneBase*
    {
        PlaneBase* cell = CellOf(holder);
        for (auto& neighbour : cell ? cell->m_neibors : std::vector<Ref<PlaneBase>>{})
        {
            if (neighbour && qualifies(*neighbour))
            {
                return neighbour.Get();
            }
        }
        return nullptr;
    };
    for (auto& [color, group] : sameColorTilesHolder)
    {
        if (group.size() < 2 || Contains(handledColors, color))
        {
            continue;
        }
        TilesHolder& first = *group[0];
        if (PlaneBase* target = firstQualifyingNeighbour(first))
        {
            SwapTilesHolder(*group[1], *target, tilesHolders, handledColors);
        }
        else
        {
            for (std::size_t i = 1; i < group.size(); ++i)
            {
                if (PlaneBase* next = firstQualifyingNeighbour(*group[i]))
                {
                    SwapTilesHolder(first, *next, tilesHolders, handledColors);
                    break;
                }
            }
        }
        if (handledColors.size() > 2)
        {
            break;
        }
    }
    if (handledColors.empty())
    {
        return false;
    }
    StartExchangeAnimation(tilesHolders);
    return true;
}

void PlaneManager::SwapTilesHolder(TilesHolder& holder, PlaneBase& cell, std::vector<TilesHolder*>& tilesHolders,
                                   std::vector<int>& handledColors)
{
    TilesHolder& other = *cell.m_tilesHolder;
    PlaneBase& origin = *CellOf(holder);
    if (!Contains(tilesHolders, &holder))
    {
        tilesHolders.push_back(&holder);
    }
    holder.groundTile = cell.GetNode();
    cell.m_tilesHolder = holder;
    if (!Contains(tilesHolders, &other))
    {
        tilesHolders.push_back(&other);
    }
    other.groundTile = origin.GetNode();
    origin.m_tilesHolder = other;
    handledColors.push_back(holder.m_colorId);
    for (auto& neighbour : origin.m_neibors)
    {
        if (neighbour->m_state == PlaneState::Occupied && neighbour->m_tilesHolder &&
            neighbour->m_tilesHolder->m_colorId == other.m_colorId)
        {
            handledColors.push_back(other.m_colorId);
        }
    }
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
                              if (flight.last && self.m_gameManager)
                              {
                                  self.m_gameManager->OnExchangeAnimEnded(flight.moved);
                              }
                          }));
}

std::vector<int> PlaneManager::GetColorsWithEmptyNeibor() const
{
    std::vector<int> colors;
    for (const auto& plane : m_planes)
    {
        if (plane->m_state != PlaneState::Occupied || !plane->m_tilesHolder ||
            Contains(colors, plane->m_tilesHolder->m_colorId))
        {
            continue;
        }
        bool roomNextToIt = std::any_of(plane->m_neibors.begin(), plane->m_neibors.end(),
                                        [](const Ref<PlaneBase>& n) { return n->m_state == PlaneState::Empty; });
        if (roomNextToIt)
        {
            colors.push_back(plane->m_tilesHolder->m_colorId);
        }
    }
    return colors;
}

} // namespace tessera
