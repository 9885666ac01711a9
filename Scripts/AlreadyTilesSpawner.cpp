/*
 * Builds the stacks that already stand on the board when play begins. PlaceStack lays given runs
 * on a given cell, while the coroutine draws random unlocked cells and generates a stack for each,
 * spread over several frames. Both get their holder from CreateTileHolder, which prefers a retired
 * node to a new instance. SpawnFirstTiles and the coroutine call Start themselves when the plane
 * manager has not been looked up yet.
 */
#include "Scripts/AlreadyTilesSpawner.h"

#include "Scripts/PlaneBase.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/SceneContract.h"
#include "Scripts/TilesHolder.h"
#include "engine/Log.h"
#include "engine/Node.h"

#include <algorithm>
#include <deque>

namespace tessera
{

void AlreadyTilesSpawner::Start()
{
    m_PlaneManager = GetScene().FindObjectOfType<PlaneManager>();
}

TilesHolder* AlreadyTilesSpawner::CreateTileHolder(Node* t)
{
    if (!t)
    {
        Log::Write("Spawn tiles failed, spawn point is null");
        return nullptr;
    }
    Vec3 position = t->WorldPosition() + Vec3{0, board::kTileSpacing, 0};
    Node* node = nullptr;
    if (!m_holderDestroyPool || m_holderDestroyPool->ChildCount() == 0)
    {
        node = &GetScene().Instantiate(tileHolderPrefab, position, {}, m_holderPool.Get());
    }
    else
    {
        node = m_holderDestroyPool->Child(0);
        node->SetWorldPosition(position);
        // A reused node may still carry the rotation, scale and active state of its earlier use,
        // so each is set again. Reparenting also takes it out of the destroy pool, so the next
        // call cannot pick it a second time.
        node->SetLocalEulerAngles({});
        node->SetLocalScale({1, 1, 1});
        node->SetParent(m_holderPool.Get(), true);
        node->SetActive(true);
    }
    TilesHolder* holder = node ? node->GetComponent<TilesHolder>() : nullptr;
    if (!holder)
    {
        Log::Write("Spawn tiles failed, tileHolder is null");
        return nullptr;
    }
    node->SetLayer(board::kStackLayer);
    // The spawn point must carry a PlaneBase, since the lookup is used without a check.
    t->GetComponent<PlaneBase>()->Hold(holder);
    return holder;
}

void AlreadyTilesSpawner::SpawnFirstTiles()
{
    if (!m_PlaneManager)
    {
        Start();
    }
    PlaceStack(*m_PlaneManager->m_planes[static_cast<std::size_t>(guidedCell)], {{5, 0}});
}

TilesHolder* AlreadyTilesSpawner::PlaceStack(PlaneBase& cell, const std::vector<std::pair<int, int>>& runs)
{
    TilesHolder* holder = CreateTileHolder(&cell.GetNode());
    if (holder)
    {
        holder->SpawnTilesWithData(runs);
        holder->SetEnabled(true);
    }
    return holder;
}

void AlreadyTilesSpawner::SpawnTiles()
{
    StartCoroutine(CorotineSpawnTiles());
}

// Moves up to `count` randomly chosen candidates to the back of the queue. Each one is erased as
// it is drawn, so it cannot be queued twice, and drawing stops when the candidates run out: 4
// candidates and a count of 7 queue just those 4.
void AlreadyTilesSpawner::DrawInto(std::vector<Ref<PlaneBase>>& candidates, std::deque<Ref<PlaneBase>>& queue,
                                   int count)
{
    Random& random = GetScene().GetRandom();
    for (int i = 0; i < count && !candidates.empty(); ++i)
    {
        std::size_t index = static_cast<std::size_t>(random.Range(0, static_cast<int>(candidates.size())));
        queue.push_back(candidates[index]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

Routine AlreadyTilesSpawner::CorotineSpawnTiles()
{
    if (!m_PlaneManager)
    {
        Start();
    }
    // The routine waits between stacks, so it holds the cells by checked handles.
    std::vector<Ref<PlaneBase>> candidates;
    for (auto& plane : m_PlaneManager->m_planes)
    {
        if (!m_PlaneManager->IsLocked(plane->GetNode()))
        {
            candidates.push_back(plane);
        }
    }
    std::deque<Ref<PlaneBase>> queue;
    DrawInto(candidates, queue, kPreplacedStacks);

    while (!queue.empty())
    {
        Ref<PlaneBase> cell = queue.front();
        queue.pop_front();
        // A cell that went away during a wait tests false here and is skipped without a
        // replacement.
        if (!cell)
        {
            continue;
        }
        std::vector<int> excluded;
        for (auto& neighbour : cell->m_neibors)
        {
            if (neighbour->m_state == PlaneState::Occupied && neighbour->m_tilesHolder)
            {
                int colour = neighbour->m_tilesHolder->m_colorId;
                // Each colour is listed once because the size test below counts distinct colours:
                // neighbours showing 2, 2 and 4 give two entries, not three.
                if (std::find(excluded.begin(), excluded.end(), colour) == excluded.end())
                {
                    excluded.push_back(colour);
                }
            }
        }
        // A cell already ringed by six different top colours could take no stack: draw another cell.
        if (excluded.size() == 6)
        {
            // The replacement joins the back of the queue and gets the same neighbour test. With
            // no candidates left nothing is added, and the board opens with one stack fewer.
            DrawInto(candidates, queue, 1);
            continue;
        }
        if (TilesHolder* holder = CreateTileHolder(&cell->GetNode()))
        {
            holder->StartSpawn(&excluded);
            holder->SetEnabled(true);
        }
        co_await WaitForFrame();
    }
}

} // namespace tessera
