/*
 * Settles the board in one long coroutine that works through two queues. CheckOneTilesHolder
 * queues a stack and starts CheckTilesHolders, which lets the stack take tiles from neighbours
 * with the same top colour; a neighbour that gave tiles is queued in turn. When that queue has
 * drained, WaitForCurrentCheckCoroutines looks for bursts and queues the surviving stacks again. A
 * stack handed in meanwhile waits in m_nextTilesHolderQueue, and the run ends by looking for empty
 * cells once nothing waits.
 */
#include "Scripts/TilesHolderChecker.h"

#include "Scripts/GameManager.h"
#include "Scripts/PlaneBase.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/Tile.h"
#include "Scripts/TilesHolder.h"
#include "Scripts/TipsManager.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ui/Ui.h"

#include <algorithm>

namespace tessera
{

void TilesHolderChecker::Awake()
{
    m_gameManager = GetScene().FindObjectOfType<GameManager>();
    m_planeManager = GetScene().FindObjectOfType<PlaneManager>();
}

bool TilesHolderChecker::Contains(const std::deque<Ref<TilesHolder>>& queue, const TilesHolder* holder)
{
    return std::any_of(queue.begin(), queue.end(), [holder](const Ref<TilesHolder>& h) { return h == holder; });
}

void TilesHolderChecker::EnqueueOnce(std::deque<Ref<TilesHolder>>& queue, TilesHolder& holder)
{
    if (!Contains(queue, &holder))
    {
        queue.emplace_back(holder);
    }
}

// A stack that comes in during a run is only parked, so its arrival neither starts a second loop
// nor resets the combo count of the running one.
void TilesHolderChecker::CheckOneTilesHolder(TilesHolder& tilesHolder)
{
    if (m_isCheckingTilesHolders)
    {
        EnqueueOnce(m_nextTilesHolderQueue, tilesHolder);
        return;
    }
    m_currentMatchedCount = 0;
    EnqueueOnce(tilesHoldersCheckQueue, tilesHolder);
    m_checkTilesHoldersCoroutine = StartCoroutine(CheckTilesHolders());
}

Routine TilesHolderChecker::CheckTilesHolders()
{
    if (m_isCheckingTilesHolders)
    {
        co_return;
    }
    m_isCheckingTilesHolders = true;
    while (true)
    {
        // The queue can grow while it is worked off, because a check appends the neighbours that
        // gave tiles. So emptiness is tested afresh for each stack.
        while (!tilesHoldersCheckQueue.empty())
        {
            Ref<TilesHolder> next = tilesHoldersCheckQueue.front();
            tilesHoldersCheckQueue.pop_front();
            RoutineHandle check = StartCoroutine(CoroutineCheckOneTilesHolder(next));
            co_await check;
            co_await WaitForFrame();
        }
        RoutineHandle burstPass = StartCoroutine(WaitForCurrentCheckCoroutines());
        co_await burstPass;
        if (!m_nextTilesHolderQueue.empty())
        {
            // Parked stacks begin a new combo, while stacks that the burst pass queued again carry
            // the old count into the next round if nothing was parked.
            m_currentMatchedCount = 0;
            for (auto& waiting : m_nextTilesHolderQueue)
            {
                if (waiting && waiting->Enabled())
                {
                    tilesHoldersCheckQueue.push_back(waiting);
                }
            }
            m_nextTilesHolderQueue.clear();
            co_await WaitForFrame();
        }
        // This is read before the frame's wait. A stack parked during that frame is missed here
        // and picked up by AfterCheckTilesHolders.
        bool more = !tilesHoldersCheckQueue.empty() || !m_nextTilesHolderQueue.empty();
        co_await WaitForFrame();
        if (!more)
        {
            break;
        }
    }
    AfterCheckTilesHolders();
}

Routine TilesHolderChecker::CoroutineCheckOneTilesHolder(Ref<TilesHolder> holder)
{
    if (!holder)
    {
        Log::Write("TilesHolder is null");
        co_return;
    }
    PlaneBase* cell = holder->groundTile ? holder->groundTile->GetComponent<PlaneBase>() : nullptr;
    if (!cell || cell->m_neibors.empty())
    {
        co_return;
    }
    // The list is a copy because the loop below waits between transfers, and the board can change
    // during those waits.
    std::vector<Ref<TilesHolder>> candidates;
    for (auto& neighbour : cell->m_neibors)
    {
        if (neighbour && neighbour->m_state == PlaneState::Occupied && neighbour->m_tilesHolder &&
            neighbour->m_tilesHolder->Enabled())
        {
            candidates.push_back(neighbour->m_tilesHolder);
        }
    }
    for (auto& candidate : candidates)
    {
        // An earlier transfer may have suspended this routine, so what held when the candidate was
        // collected is tested again: it may since have been parked, switched off or begun its
        // destruction.
        if (!candidate || Contains(m_nextTilesHolderQueue, candidate.Get()) || !candidate->Enabled() ||
            candidate->m_isDestorying)
        {
            continue;
        }
        if (!holder || holder->m_colorId == -1)
        {
            continue;
        }
        // Counted before the throw, since the wait below depends on how many tiles leave. Four
        // tiles give 4 * 0.05 + 0.2 = 0.4 seconds.
        int given = candidate->CheckMatchedTileNum(holder->m_colorId);
        if (CheckAndThrowTiles(*holder, candidate.Get()))
        {
            // Giving tiles away can uncover another colour, so the giver gets a check of its own.
            if (!candidate->m_isDestorying)
            {
                EnqueueOnce(tilesHoldersCheckQueue, *candidate);
            }
            co_await WaitForSeconds(static_cast<float>(given) * TilesHolder::kThrowInterval + 0.2f);
        }
    }
}

// Tiles move from colTilesHolder to tilesHol. Stacks lie bottom first, so back() is the top tile;
// a null giver or an empty stack on either side gives false and moves nothing.
bool TilesHolderChecker::CheckAndThrowTiles(TilesHolder& tilesHol, TilesHolder* colTilesHolder)
{
    if (!colTilesHolder || tilesHol.tiles.empty() || colTilesHolder->tiles.empty() ||
        tilesHol.tiles.back()->colorId != colTilesHolder->tiles.back()->colorId)
    {
        return false;
    }
    colTilesHolder->ThrowTiles(tilesHol);
    return true;
}

// Bursts are handled one after another, with a wait after each. The count goes up after the combo
// image is shown, so three bursts in one combo see 0, 1 and 2, and only the second and third ask
// for an image.
Routine TilesHolderChecker::WaitForCurrentCheckCoroutines()
{
    co_await WaitForSeconds(0.1f);
    std::vector<Ref<TilesHolder>> snapshot;
    for (TilesHolder* holder : GetScene().FindObjectsOfType<TilesHolder>())
    {
        snapshot.emplace_back(holder);
    }
    for (auto& holder : snapshot)
    {
        if (!holder)
        {
            continue;
        }
        holder->CheckLimitReached(m_currentMatchedCount);
        if (!holder->isTilesMatched)
        {
            continue;
        }
        if (m_currentMatchedCount > 0 && m_gameManager && m_gameManager->m_tipsManager)
        {
            m_gameManager->m_tipsManager->ShowComboImage(m_currentMatchedCount);
        }
        ++m_currentMatchedCount;
        holder->isTilesMatched = false;
        co_await WaitForSeconds(1.2f);
        // A stack that burst entirely has been retired (and its flag cleared) by the end of the wait; parked
        // stacks are not checked again.
        if (holder && holder->GetNode().ActiveInHierarchy() && !holder->m_isDestorying &&
            !Contains(tilesHoldersCheckQueue, holder.Get()))
        {
            tilesHoldersCheckQueue.push_back(holder);
            co_await WaitForFrame();
        }
    }
}

void TilesHolderChecker::AfterCheckTilesHolders()
{
    // Cleared before a restart, because CheckTilesHolders returns at once while the flag is set.
    m_isCheckingTilesHolders = false;
    if (m_nextTilesHolderQueue.empty())
    {
        CheckEmptyGround();
        return;
    }
    StopCoroutine(m_checkTilesHoldersCoroutine);
    m_checkTilesHoldersCoroutine = StartCoroutine(CheckTilesHolders());
}

// Only cells in the Empty state count. None left means a retry unless the game is about to be won;
// exactly one left brings the warning before the idle timer starts.
void TilesHolderChecker::CheckEmptyGround()
{
    int empty = 0;
    for (auto& plane : m_planeManager->m_planes)
    {
        if (plane->m_state == PlaneState::Empty)
        {
            ++empty;
        }
    }
    TipsManager* tips = m_gameManager->m_tipsManager.Get();
    if (empty == 0 && !m_gameManager->IsGoingToWin())
    {
        ResetChecker();
        m_gameManager->Retry();
        return;
    }
    if (empty == 1 && tips)
    {
        tips->ShowOneEmptyTileTip();
    }
    if (tips)
    {
        tips->StartTimer();
    }
}

void TilesHolderChecker::ResetChecker()
{
    StopAllCoroutines();
    tilesHoldersCheckQueue.clear();
    m_nextTilesHolderQueue.clear();
    // A stopped coroutine never reaches AfterCheckTilesHolders, so the flag is cleared here. Left
    // set, it would make CheckOneTilesHolder park each new stack with no run to fetch it.
    m_isCheckingTilesHolders = false;
}

} // namespace tessera
