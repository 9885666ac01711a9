#pragma once

#include "Scripts/TilesHolder.h"
#include "engine/Component.h"
#include "engine/Scene.h"

#include <vector>

namespace tessera
{

class AnalyticsManager;
class AudioManager;
class GameManager;
class PlaneBase;
class PlaneManager;
class TilesHolderChecker;

// The tray of three: deals fresh stacks when it is empty, the guided tray of the first level, the respawn
// tray, and points the guide hand while the guided tray is in play.
class TilesHolderSpawner final : public Component
{
public:
    static constexpr float kSlideSeconds = 0.5f;

    std::vector<Ref<Node>> spawnPoints;
    NodeTemplate tilesHolderPrefab;
    int guidedCell = 0; // where the first level's stack stands: the guide leads next to it
    // How far a new stack slides in from its spawn point to its tray place; the scene sets both from one value.
    float slideDistance = 0;
    std::vector<Ref<TilesHolder>> tilesHolders;
    Ref<Node> m_holderDestroyPool; // set by the scene: where retired stacks wait
    Ref<PlaneManager> m_planeManager;
    Ref<GameManager> m_gameManager;
    Ref<AudioManager> m_audioManager;
    Ref<AnalyticsManager> m_analyticsManager;
    Ref<TilesHolderChecker> m_checker;
    bool m_isFirstTime = false;

    void Awake() override;
    void Update() override;

    void SpawnFirstTiles();
    void TryToSpawnTileHolders();
    void DecreaseTileHolderCount(TilesHolder& tilesHolder);
    void ResetSpawner();
    void SpwanTilesByColors(const std::vector<int>& colors);
    // The cell the guide hand leads the next stack to on the first level: the guided cell on an empty board,
    // else a free neighbour of the stack standing there. Null when there is none.
    PlaneBase* GuideTarget() const;

    // The guided tray of the first level, one map per spawn point.
    static const std::vector<TilesHolder::SpawnData>& GuidedTray();

private:
    Routine SpawnTileHolders();
    TilesHolder& CreateTileHolder(Node& spaPoint);
    void SlideIn(TilesHolder& holder, bool guided);
    void TrackGuideEvent();
    void GuideCheck();
};

} // namespace tessera
