#pragma once

#include "Scripts/PlaneState.h"
#include "engine/Component.h"
#include "engine/Render.h"

#include <vector>

namespace tessera
{

class GameManager;
class Node;
class PlaneManager;
class TilesHolder;

// One board cell: its state, the stack standing on it, its neighbours and its lock.
class PlaneBase final : public Component
{
public:
    PlaneState m_state = PlaneState::Empty;
    std::vector<Ref<PlaneBase>> m_neibors;
    Ref<TilesHolder> m_tilesHolder;
    Ref<GameManager> m_gameManager;
    int m_lockLevel = 0;
    Ref<Node> m_lockBtn;
    MaterialRef m_lockMat;
    // The board whose model this cell shows, and the cell's index there.
    Ref<PlaneManager> m_planeManager;
    int m_index = -1;

    void Awake() override;

    PlaneState State() const { return m_state; }
    void SetState(PlaneState state) { m_state = state; }
    int LockLevel() const { return m_lockLevel; }
    void SetLockLevel(int level);

    void SetNeibors(std::vector<Ref<PlaneBase>> neibors) { m_neibors = std::move(neibors); }
    // Puts the stack on this cell, or frees the cell when it is null.
    void Hold(TilesHolder* holder);
    void Reset();
    void UnlockGroundCell() { SetLockLevel(0); }
};

} // namespace tessera
