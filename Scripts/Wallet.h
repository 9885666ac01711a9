#pragma once

#include "Scripts/StoreKeys.h"
#include "engine/Object.h"

#include <array>
#include <limits>

namespace tessera
{

class Button;
class Component;
class GameEvents;
class KeyValueStore;
class Text;

// The player's gold and item counts, kept in step with the store, the gold label and each item button's
// count label and video badge. The level number is stored here too: every stored counter has one owner.
class Wallet
{
public:
    enum class Item
    {
        Remove,
        Exchange,
        Respawn
    };

    // An item's count label and its button, whose video badge child shows at a count of 0.
    struct ItemWidgets
    {
        const Ref<Text>& label;
        const Ref<Button>& button;
    };

    // The widgets are the controller's fields, read at each use.
    Wallet(Component& host, const Ref<Text>& goldText, GameEvents* const& events, ItemWidgets remove,
           ItemWidgets exchange, ItemWidgets respawn);

    // The last level the game plays: its target (5 x 9999 + 180) is shown whole on the bar and its number fits
    // the banner. A stored level above it is read as this one, and the level after it is this one again.
    static constexpr int kMaxLevel = 9999;

    // Creation: the stored counts written back through the setters (exchange, remove, respawn, then gold).
    void Load();
    int StoredLevel() const;
    void SaveLevel(int level);
    static int LevelAfter(int level) { return level < kMaxLevel ? level + 1 : kMaxLevel; }

    // The store, not the field, is the source on every read.
    int TotalGold();
    void SetTotalGold(int value);
    int Count(Item item) const;
    void SetCount(Item item, int value);
    // A gain stops at the end of int.
    void Add(Item item, int amount = 1);
    // A purchase in the shop: one item for `price` gold, when the gold is there.
    void Buy(Item item, float price);
    // Paying for one use (the callers check that one is owned).
    void Spend(Item item) { SetCount(item, Count(item) - 1); }
    // Tiles burst over all levels, the player's score on the leaderboards; kept like the other counters.
    int TilesBurst() const { return StoredCount(StoreKeys::kTilesBurst, 0, 0); }
    // A gain stops at the end of int.
    void AddTilesBurst(int tiles);
    // The three counts written into their labels, leaving the labels' and badges' visibility alone.
    void ShowCounts();

private:
    struct Slot
    {
        ItemWidgets widgets;
        const char* key;
        int count = 0;
    };

    KeyValueStore& Store() const;
    Slot& SlotOf(Item item) { return m_slots[static_cast<std::size_t>(item)]; }
    const Slot& SlotOf(Item item) const { return m_slots[static_cast<std::size_t>(item)]; }
    // A stored count read back as the nearest valid value.
    int StoredCount(const char* key, int absent, int minimum, int maximum = std::numeric_limits<int>::max()) const;

    Component& m_host;
    const Ref<Text>& m_goldText;
    GameEvents* const& m_events;
    int m_totalGold = 0;
    std::array<Slot, 3> m_slots;
};

} // namespace tessera
