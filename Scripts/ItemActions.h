#pragma once

#include "engine/Math.h"
#include "engine/Object.h"

#include <utility>
#include <vector>

namespace tessera
{

class GameManager;
class Image;
class TilesHolder;

// The three power-up items: their buttons' handlers, the remove pick that follows the remove button, the
// exchange's start and end, the respawn, and the dimming of the item buttons while an item is at work. An item
// is used while its count is above 0; at 0 its button offers a rewarded advertisement for one more.
class ItemActions
{
public:
    explicit ItemActions(GameManager& game) : m_game(game) {}

    void OnRemoveTileHolderClicked();
    void OnItemExchangeClicked();
    void OnItemRespawnClicked();
    void OnExchangeAnimEnded(const std::vector<Ref<TilesHolder>>& tilesHolders);
    // Every frame: the first press after the remove button has armed the pick ends it.
    void Update();
    bool IsRemovePickActive() const { return m_removingTilesHolder; }

    // A level being set up: no pick, and no item acts before the tray and the opening stacks are dealt.
    void PrepareLevel();
    void StartLevel() { EnableItemButtons(true); }
    // An exchange or a remove pick cut short by a reset never ends by itself: without this the item buttons
    // and the colliders of the retired tray stacks (which are dealt again) would stay off for good.
    void EndForReset();

    // The revive's share: a random board stack goes with up to two neighbours, and the tray is renewed.
    void RemoveRandomTilesHolder();
    void Respawn();

private:
    bool RemovePickPressed() const;
    void RemovePick();
    void RemoveTilesHoldersAndNeighbors(TilesHolder& tilesHolder, int count = 2);
    void EnableItemButtons(bool enable);
    void EnableTileControllers(bool enable);
    // An item button image's own colour, remembered the first time the buttons are switched (never dimmed then).
    Color ItemImageColor(Image& image);

    GameManager& m_game;
    bool m_removingTilesHolder = false;
    long m_removeArmedFrame = -1;
    std::vector<std::pair<Ref<Image>, Color>> m_itemImageColors;
};

} // namespace tessera
