#pragma once

#include "engine/Component.h"

#include <deque>
#include <map>
#include <vector>

namespace tessera
{

class Tile;

// Idle tiles sorted by colour, handed out before a new tile is made. Tiles handed in are filed after a
// second, one per frame.
class TilesPoolManager final : public Component
{
public:
    std::map<int, std::deque<Ref<Tile>>> m_tilesDict;
    std::deque<Ref<Tile>> m_tilesToAdd;

    void Update() override;
    Tile* GetTile(int colorId);
    void AddTile(Tile& tile);

private:
    Routine AddTileToPool(std::vector<Ref<Tile>> batch);
    static bool Contains(const std::deque<Ref<Tile>>& queue, const Tile& tile);
};

} // namespace tessera
