#pragma once

#include "Scripts/Board.h"
#include "Scripts/PlaneBase.h"
#include "engine/Component.h"
#include "engine/Scene.h"

#include <vector>

namespace tessera
{

class GameManager;
class TilesHolder;

// The board: builds the cells from the layout, wires their neighbours, locks cells by level and swaps stacks.
class PlaneManager final : public Component
{
public:
    using LockCellLevels = Board::LockCellLevels;
    struct LockCellData
    {
        int level = 0;
        std::vector<LockCellLevels> levels;
    };

    std::vector<Ref<PlaneBase>> m_planes;
    Ref<GameManager> m_gameManager;
    std::vector<Ref<Node>> m_lockedPlanes;
    NodeTemplate planePrefab;
    std::vector<LockCellData> lockCellDatas;

    void Awake() override;

    // The model the cells show: neighbours, states, locks and which stack stands where.
    Board& Model() { return m_board; }
    const Board& Model() const { return m_board; }

    const std::vector<Ref<Node>>& LockedPlanes() const { return m_lockedPlanes; }
    bool IsLocked(const Node& cell) const;
    void ResetPanels();
    void LockCellsByLevel(int curLevel);
    void LockGroundCell(PlaneBase& cell, int level);
    void UnlockGroundCell(Node* cell);
    static int EffectiveLockLevel(int curLevel);

    // The exchange item: brings stacks of one top colour together and animates the moved stacks; false when
    // nothing could be swapped. `num` does not change the result.
    bool ExchangeTileHolders(int num);
    // Each top colour, once, that has an empty cell next to one of its stacks, in board order.
    std::vector<int> GetColorsWithEmptyNeibor() const;

    static constexpr float kExchangeLiftHeight = 3.0f;
    static constexpr float kExchangeLegSeconds = 0.5f;

private:
    void CreateBoard();
    void ComputeNeighbours();
    // The top of every stack standing on a cell, as the model's queries read it.
    Board::Tops StackTops() const;
    // One moved stack's way to its new cell; the last one to land carries the whole exchange's stacks.
    struct ExchangeFlight
    {
        Ref<Node> stack;
        Vec3 over;
        float standingHeight = 0;
        bool last = false;
        std::vector<Ref<TilesHolder>> moved;
    };

    void StartExchangeAnimation(const std::vector<TilesHolder*>& tilesHolders);
    void ExchangeTravel(const ExchangeFlight& flight);
    void ExchangeLand(const ExchangeFlight& flight);

    Board m_board;
};

} // namespace tessera
