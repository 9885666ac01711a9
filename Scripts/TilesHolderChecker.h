/*
 * Declares the component that settles the board, with a queue for the running pass, a second one
 * for stacks that arrive during it, and the flag that decides between them.
 */
#pragma once

#include "engine/Component.h"

#include <deque>

namespace tessera
{

class GameManager;
class PlaneManager;
class TilesHolder;

// Resolves the board after each placement: transfers between matching neighbours, bursts, combos, loss.
class TilesHolderChecker final : public Component
{
public:
    std::deque<Ref<TilesHolder>> tilesHoldersCheckQueue;
    std::deque<Ref<TilesHolder>> m_nextTilesHolderQueue;
    // Stays true through the waits of a run too; the tray's guide holds back while it is set.
    bool m_isCheckingTilesHolders = false;

    void Awake() override;
    void CheckOneTilesHolder(TilesHolder& tilesHolder);
    void ResetChecker();
    int CurrentMatchedCount() const { return m_currentMatchedCount; }

private:
    Routine CheckTilesHolders();
    Routine CoroutineCheckOneTilesHolder(Ref<TilesHolder> tilesHolder);
    bool CheckAndThrowTiles(TilesHolder& tilesHol, TilesHolder* colTilesHolder);
    Routine WaitForCurrentCheckCoroutines();
    void AfterCheckTilesHolders();
    void CheckEmptyGround();
    static bool Contains(const std::deque<Ref<TilesHolder>>& queue, const TilesHolder* holder);
    static void EnqueueOnce(std::deque<Ref<TilesHolder>>& queue, TilesHolder& holder);

    // Bursts already counted in the current combo, so the first burst sees 0.
    int m_currentMatchedCount = 0;
    Ref<GameManager> m_gameManager;
    Ref<PlaneManager> m_planeManager;
    RoutineHandle m_checkTilesHoldersCoroutine;
};

} // namespace tessera
