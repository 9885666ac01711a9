#pragma once

#include "Scripts/SceneContract.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Scene.h"

#include <utility>
#include <vector>

namespace tessera
{

class AudioManager;
class GameManager;
class Node;
class Tile;

// One stack of tiles, bottom first. Its on/off switch tells whether it stands on the board.
class TilesHolder final : public Component
{
public:
    static constexpr int kBurstSize = 10;
    // What each tile of a burst is worth, by the number of bursts already counted in its combo.
    static float ComboMultiplier(int comboCount);
    // The time between two tiles of one transfer.
    static constexpr float kThrowInterval = 0.05f;

    // An ordered map from a tile count to a colour id, laid bottom first in insertion order.
    using SpawnData = std::vector<std::pair<int, int>>;

    std::vector<Ref<Tile>> tiles;
    std::vector<NodeTemplate> tilesPrefabs;
    int totalTilesCount = 0;
    Ref<Node> groundTile;
    bool isTilesMatched = false;
    bool m_isDestorying = false;
    Ref<Node> m_destroyPool;
    Ref<Node> m_holdersPool;
    Ref<Node> m_pool;
    Ref<GameManager> m_gameManager;
    Ref<AudioManager> m_audioManager;
    Ref<Node> collectionObj;
    Ref<Node> collectionTarget;
    int m_colorId = -1;
    int m_topColorCount = 0;

    void Awake() override;

    int ColorId() const { return m_colorId; }
    void StartSpawn(const std::vector<int>* eliminatedColors = nullptr);
    void SpawnTilesWithData(const SpawnData& data);
    int CheckMatchedTileNum(int colorId) const;
    int GetListSize() const { return static_cast<int>(tiles.size()); }
    void ResetTilesHolder();

    void ThrowTiles(TilesHolder& matchedTileHolder);
    int CheckLimitReached(int curMatchTileHoldersCount);
    void DestroyTiles();

private:
    void SpawnTiles(int tilesToSpawn, int colorId = -1);
    void ResetGround();
    void RefreshTop();
    Routine CoroutineThrowTiles(Ref<TilesHolder> matchedTileHolder);
    static bool TakesTiles(const Ref<TilesHolder>& receiver);
    void CollectionFlight(Vec3 from, SoundId clip, int amount);
    Vec3 RunMiddle(int runLength) const;
};

} // namespace tessera
