#pragma once

#include "Scripts/WalletCounts.h"
#include "engine/Object.h"

#include <array>
#include <optional>

namespace tessera
{

class Button;
class Component;
class GameEvents;
class KeyValueStore;
class Text;

// The player's gold and item counts shown on the gold label and each item button's count label and video badge;
// the counts themselves, kept in step with the store, are WalletCounts. The level number is stored here too:
// every stored counter has one owner.
class Wallet
{
public:
    using Item = WalletCounts::Item;

    // An item's count label and its button, whose video badge child shows at a count of 0.
    struct ItemWidgets
    {
        const Ref<Text>& label;
        const Ref<Button>& button;
    };

    // The widgets are the controller's fields, read at each use.
    Wallet(Component& host, const Ref<Text>& goldText, GameEvents* const& events, ItemWidgets remove,
           ItemWidgets exchange, ItemWidgets respawn);

    static constexpr int kMaxLevel = WalletCounts::kMaxLevel;

    // Creation: the stored counts written back through the setters (exchange, remove, respawn, then gold).
    void Load();
    int StoredLevel() const { return Counts().StoredLevel(); }
    void SaveLevel(int level) { Counts().SaveLevel(level); }
    static int LevelAfter(int level) { return WalletCounts::LevelAfter(level); }

    // The store, not the field, is the source on every read.
    int TotalGold() { return Counts().TotalGold(); }
    void SetTotalGold(int value);
    int Count(Item item) const { return Counts().Count(item); }
    void SetCount(Item item, int value);
    // A gain stops at the end of int.
    void Add(Item item, int amount = 1);
    // A purchase in the shop: one item for `price` gold, when the gold is there.
    void Buy(Item item, float price);
    // Paying for one use (the callers check that one is owned).
    void Spend(Item item) { SetCount(item, Count(item) - 1); }
    // Tiles burst over all levels, the player's score on the leaderboards; kept like the other counters.
    int TilesBurst() const { return Counts().TilesBurst(); }
    void AddTilesBurst(int tiles) { Counts().AddTilesBurst(tiles); }
    // The three counts written into their labels, leaving the labels' and badges' visibility alone.
    void ShowCounts();

private:
    // The counts on the scene's store, which the scene has only once the game is created.
    WalletCounts& Counts() const;
    const ItemWidgets& WidgetsOf(Item item) const { return m_widgets[static_cast<std::size_t>(item)]; }
    // The label shows while items are owned, the badge (an advertisement offer) at 0.
    void ShowCount(Item item, int before);
    // The gold label shows `gold`, and the change from `before` is told.
    void ShowGold(int before, int gold);

    Component& m_host;
    const Ref<Text>& m_goldText;
    GameEvents* const& m_events;
    std::array<ItemWidgets, 3> m_widgets;
    mutable std::optional<WalletCounts> m_counts;
};

} // namespace tessera
