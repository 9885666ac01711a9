#pragma once

#include "Scripts/WalletCounts.h"
#include "engine/Math.h"
#include "engine/Object.h"

#include <functional>
#include <utility>
#include <vector>

namespace tessera
{

class AnalyticsManager;
class AudioManager;
class Button;
class Component;
class Image;
class Node;
class PlaneManager;
class TilesHolder;
class TilesHolderChecker;
class TipsManager;
class Wallet;

// The three power-up items: their buttons' handlers, the remove pick that follows the remove button, the
// exchange's start and end, the respawn, and the dimming of the item buttons while an item is at work. An item
// is used while its count is above 0; at 0 its button offers a rewarded advertisement for one more.
class ItemActions
{
public:
    // The services and components the items use: handles the controller's fields hold, read at each use.
    struct Services
    {
        const Ref<AudioManager>& audio;
        const Ref<AnalyticsManager>& analytics;
        const Ref<TipsManager>& tips;
        const Ref<PlaneManager>& planes;
        const Ref<TilesHolderChecker>& checker;
    };

    // The item buttons, the remove pick's tip, and the pool the board's stacks stand in.
    struct Widgets
    {
        const Ref<Button>& removeButton;
        const Ref<Button>& exchangeButton;
        const Ref<Button>& respawnButton;
        const Ref<Node>& removeTip;
        const Ref<Node>& holdersPool;
    };

    // `showRewardedAd` shows a rewarded advertisement and runs its action when the reward is granted.
    ItemActions(Component& host, Wallet& wallet, Services services, Widgets widgets,
                std::function<void(std::function<void()>)> showRewardedAd)
        : m_host(host), m_wallet(wallet), m_services(services), m_widgets(widgets),
          m_showRewardedAd(std::move(showRewardedAd))
    {
    }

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
    void OfferOneMore(WalletCounts::Item item, const char* event);
    void StopTipsTimer();
    bool RemovePickPressed() const;
    void RemovePick();
    void RemoveTilesHoldersAndNeighbors(TilesHolder& tilesHolder, int count = 2);
    void EnableItemButtons(bool enable);
    void EnableTileControllers(bool enable);
    // An item button image's own colour, remembered the first time the buttons are switched (never dimmed then).
    Color ItemImageColor(Image& image);

    Component& m_host;
    Wallet& m_wallet;
    Services m_services;
    Widgets m_widgets;
    std::function<void(std::function<void()>)> m_showRewardedAd;
    bool m_removingTilesHolder = false;
    long m_removeArmedFrame = -1;
    std::vector<std::pair<Ref<Image>, Color>> m_itemImageColors;
};

} // namespace tessera
