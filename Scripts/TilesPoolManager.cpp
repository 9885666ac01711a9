/*
 * Stores idle tiles by colour for reuse. AddTile puts a tile under this node and into
 * m_tilesToAdd; the next Update hands the whole list to a coroutine, which files the tiles in
 * m_tilesDict after a delay. GetTile draws from m_tilesDict alone, so a tile still on its way is
 * not handed out.
 */
#include "Scripts/TilesPoolManager.h"

#include "Scripts/Tile.h"
#include "engine/Node.h"

#include <algorithm>

namespace tessera
{

bool TilesPoolManager::Contains(const std::deque<Ref<Tile>>& queue, const Tile& tile)
{
    return std::any_of(queue.begin(), queue.end(), [&tile](const Ref<Tile>& t) { return t == &tile; });
}

// Returns null when no tile of the colour is filed. The tile keeps its parent, so the caller must
// move it elsewhere or a later AddTile will ignore it.
Tile* TilesPoolManager::GetTile(int colorId)
{
    auto it = m_tilesDict.find(colorId);
    if (it == m_tilesDict.end() || it->second.empty())
    {
        return nullptr;
    }
    Ref<Tile> tile = it->second.front();
    it->second.pop_front();
    return tile.Get();
}

void TilesPoolManager::AddTile(Tile& tile)
{
    auto queue = m_tilesDict.find(tile.colorId);
    if (Contains(m_tilesToAdd, tile) || (queue != m_tilesDict.end() && Contains(queue->second, tile)))
    {
        return;
    }
    Node& node = tile.GetNode();
    // Catches a tile whose batch has left m_tilesToAdd but is not filed yet.
    if (node.Parent() == &GetNode())
    {
        return;
    }
    node.SetParent(&GetNode(), true);
    node.SetWorldPosition({0, 0, 0});
    node.SetLocalPosition({0, 0, 0});
    node.SetLocalEulerAngles({0, 0, 0});
    node.SetLocalScale({1, 1, 1});
    m_tilesToAdd.emplace_back(tile);
}

void TilesPoolManager::Update()
{
    if (m_tilesToAdd.empty())
    {
        return;
    }
    std::vector<Ref<Tile>> batch(m_tilesToAdd.begin(), m_tilesToAdd.end());
    m_tilesToAdd.clear();
    StartCoroutine(AddTileToPool(std::move(batch)));
}

Routine TilesPoolManager::AddTileToPool(std::vector<Ref<Tile>> batch)
{
    co_await WaitForSeconds(1.0f);
    for (auto& tile : batch)
    {
        co_await WaitForFrame();
        if (!tile)
        {
            continue;
        }
        auto& queue = m_tilesDict[tile->colorId];
        if (!Contains(queue, *tile))
        {
            queue.push_back(tile);
        }
    }
}

} // namespace tessera
