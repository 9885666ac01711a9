/*
 * Compares the cells, the board's model, the tray, the stack pool and the tiles with one another
 * and describes the first disagreement in text. The check runs from cells to parked stacks, then
 * to the stacks found in the scene, and last to single tiles, so when several rules are broken the
 * message names the earliest in that order. Stacks with m_isDestorying set are exempt from the
 * rules that tie a stack to its cell.
 */
#include "bot/Invariants.h"

#include "Scripts/GameManager.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/Tile.h"
#include "Scripts/TilesHolder.h"
#include "Scripts/TilesHolderChecker.h"
#include "Scripts/TilesHolderSpawner.h"
#include "engine/Node.h"
#include "host/GameHost.h"

#include <algorithm>
#include <map>

namespace tessera
{

namespace
{

std::string CellName(int index)
{
    return "cell " + std::to_string(index);
}

// A cell without a stack compares as nullopt, so a model that still names a stack there counts as
// a mismatch, just like a wrong id.
bool ShowsModel(const PlaneBase& cell, const Board& model, int index)
{
    const auto shownStack = cell.m_tilesHolder ? std::optional<Board::StackId>(cell.m_tilesHolder->Id()) : std::nullopt;
    return cell.m_state == model.State(index) && cell.m_lockLevel == model.LockLevel(index) &&
           shownStack == model.StackOn(index);
}

} // namespace

std::optional<std::string> CheckInvariants(GameHost& host)
{
    Scene& scene = host.GetScene();
    const auto& planes = host.Board().m_planes;
    const Board& model = host.Board().Model();
    const Node* boardPool = host.Game().m_holdersPool.Get();
    for (std::size_t i = 0; i < planes.size(); ++i)
    {
        const PlaneBase& cell = *planes[i];
        // Only this direction is tested directly: a stack held by a cell in another state shows up
        // in the comparison with the model further down.
        if (cell.m_state == PlaneState::Occupied)
        {
            if (!cell.m_tilesHolder)
            {
                return CellName(static_cast<int>(i)) + " is occupied without a stack";
            }
            const TilesHolder& holder = *cell.m_tilesHolder;
            if (!holder.m_isDestorying && holder.groundTile != &cell.GetNode())
            {
                return CellName(static_cast<int>(i)) + "'s stack stands on another cell";
            }
        }
        if (!ShowsModel(cell, model, static_cast<int>(i)))
        {
            return CellName(static_cast<int>(i)) + " shows another state, lock or stack than the board's model";
        }
    }
    // A parked stack is reused by the spawners as it stands, so it must hold nothing.
    for (TilesHolder* holder : host.Tray().m_holderDestroyPool->GetComponentsInChildren<TilesHolder>(true))
    {
        if (!holder->tiles.empty() || !holder->GetNode().GetComponentsInChildren<Tile>(true).empty())
        {
            return "a parked stack still holds tiles";
        }
    }
    const auto& tray = host.Tray().tilesHolders;
    for (TilesHolder* holder : scene.FindObjectsOfType<TilesHolder>())
    {
        // Tray membership comes from the tray's list and board membership from the node's parent,
        // so a move has to update both before the next check.
        bool inTray =
            std::any_of(tray.begin(), tray.end(), [holder](const Ref<TilesHolder>& h) { return h == holder; });
        bool onBoard = holder->GetNode().Parent() == boardPool;
        if (inTray && onBoard)
        {
            return "a stack is both in the tray and on the board";
        }
        // The reverse of the cell pass. If two stacks name the same cell, the cell can name only
        // one of them, and the other is caught here.
        if (holder->groundTile && !holder->m_isDestorying)
        {
            auto* cell = holder->groundTile->GetComponent<PlaneBase>();
            if (!cell || cell->m_tilesHolder != holder)
            {
                return "a stack names a cell that does not name it back";
            }
        }
        if (onBoard && holder->Enabled() && holder->tiles.empty() && !holder->m_isDestorying)
        {
            return "an empty stack stands on the board without being retired";
        }
        // The cached colour is compared only while the checker is idle. The last tile in the list
        // is the top one: tiles coloured 2, 2, 5 need m_colorId 5, and an empty stack needs -1.
        if (!host.Checker().m_isCheckingTilesHolders && onBoard && !holder->m_isDestorying)
        {
            int top = holder->tiles.empty() ? -1 : holder->tiles.back()->colorId;
            if (holder->m_colorId != top)
            {
                return "a stack's top colour " + std::to_string(holder->m_colorId) + " differs from its top tile " +
                       std::to_string(top);
            }
        }
    }
    // Every live tile is listed by exactly one stack, or is shrinking away outside every list.
    std::map<const Tile*, int> listed;
    // Stacks and tiles are gathered with the same argument; if tiles were searched more widely
    // than stacks, those of a skipped stack would count as unlisted.
    for (TilesHolder* holder : scene.FindObjectsOfType<TilesHolder>(true))
    {
        for (const auto& tile : holder->tiles)
        {
            if (!tile)
            {
                return "a stack lists a destroyed tile";
            }
            if (tile->GetNode().Parent() != &holder->GetNode())
            {
                return "a listed tile is not a child of its stack";
            }
            ++listed[tile.Get()];
        }
    }
    for (Tile* tile : scene.FindObjectsOfType<Tile>(true))
    {
        int count = listed.count(tile) ? listed[tile] : 0;
        Node* parent = tile->GetNode().Parent();
        bool shrinking = (parent && parent->GetComponent<TilesHolder>()) || tile->GetNode().IsDestroyed() ||
                         !tile->GetNode().ActiveSelf();
        // A listed tile has already proved to be a child of its stack, and a node has one parent,
        // so a count of 2 here means one stack lists the tile twice. A count of 0 passes only for
        // a tile that is under a stack, destroyed or inactive.
        if (count > 1 || (count == 0 && !shrinking))
        {
            return "a tile is listed " + std::to_string(count) + " times";
        }
    }
    return std::nullopt;
}

} // namespace tessera
