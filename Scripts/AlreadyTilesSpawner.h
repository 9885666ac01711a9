#pragma once

#include "engine/Component.h"
#include "engine/Scene.h"

#include <deque>
#include <utility>
#include <vector>

namespace tessera
{

class PlaneBase;
class PlaneManager;
class TilesHolder;

// Puts stacks straight onto the board when a level opens: one fixed stack in level 1, seven generated ones later.
class AlreadyTilesSpawner final : public Component
{
public:
    static constexpr int kPreplacedStacks = 7;

    NodeTemplate tileHolderPrefab;
    int guidedCell = 0; // the cell of the first level's stack, in board order
    Ref<PlaneManager> m_PlaneManager;
    Ref<Node> m_holderPool;        // set by the scene: where board stacks stand
    Ref<Node> m_holderDestroyPool; // set by the scene: where retired stacks wait

    void Start() override;
    void SpawnFirstTiles();
    // Stands a stack of the given runs (bottom first) on the cell, as the level's opening stacks stand.
    TilesHolder* PlaceStack(PlaneBase& cell, const std::vector<std::pair<int, int>>& runs);
    Routine CorotineSpawnTiles();
    void SpawnTiles();

private:
    TilesHolder* CreateTileHolder(Node* t);
    void DrawInto(std::vector<Ref<PlaneBase>>& candidates, std::deque<Ref<PlaneBase>>& queue, int count);
};

} // namespace tessera
