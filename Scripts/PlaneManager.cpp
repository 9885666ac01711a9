#include "Scripts/PlaneManager.h"

#include "Scripts/GameManager.h"
#include "Scripts/ObjectPositionData.h"
#include "engine/Node.h"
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
    return std::any_of(m_lockedPlanes.begin(), m_lockedPlanes.end(), [&cell](const Ref<Node>& n) { return n == &cell; });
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
            PlaneBase* chosen = candidates[static_cast<std::size_t>(random.Range(0, static_cast<int>(candidates.size())))];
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
            button->AddListener([game, cellNode] {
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
        cell = m_lockedPlanes[static_cast<std::size_t>(GetScene().GetRandom().Range(0, static_cast<int>(m_lockedPlanes.size())))].Get();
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

} // namespace tessera
