#pragma once

#include "Scripts/StoreKeys.h"

#include <array>
#include <limits>

namespace tessera
{

class KeyValueStore;

// The player's stored counters as numbers: gold, the three item counts, the level reached and the tiles burst.
// The store is the source of gold on every read; the item counts are read once and written on every change.
class WalletCounts
{
public:
    enum class Item
    {
        Remove,
        Exchange,
        Respawn
    };

    // The last level the game plays: its target (5 x 9999 + 180) is shown whole on the bar and its number fits
    // the banner. A stored level above it is read as this one, and the level after it is this one again.
    static constexpr int kMaxLevel = 9999;

    explicit WalletCounts(KeyValueStore& store) : m_store(store) {}

    // What the store holds, read as the nearest valid value.
    int StoredCount(Item item) const { return StoredCount(KeyOf(item), 0, 0); }
    int StoredGold() const { return StoredCount(StoreKeys::kTotalGold, 0, 0); }
    int StoredLevel() const { return StoredCount(StoreKeys::kLevel, 1, 1, kMaxLevel); }
    void SaveLevel(int level);
    static int LevelAfter(int level) { return level < kMaxLevel ? level + 1 : kMaxLevel; }

    int TotalGold();
    void SetTotalGold(int value);
    int Count(Item item) const { return m_counts[Index(item)]; }
    void SetCount(Item item, int value);
    // A gain stops at the end of int.
    void Add(Item item, int amount = 1);
    // One item for `price` gold, when the gold is there; false when it is not.
    bool Buy(Item item, float price);
    // Paying for one use (the callers check that one is owned).
    void Spend(Item item) { SetCount(item, Count(item) - 1); }
    // Tiles burst over all levels, the player's score on the leaderboards.
    int TilesBurst() const { return StoredCount(StoreKeys::kTilesBurst, 0, 0); }
    // A gain stops at the end of int.
    void AddTilesBurst(int tiles);

private:
    static std::size_t Index(Item item) { return static_cast<std::size_t>(item); }
    static const char* KeyOf(Item item);
    int StoredCount(const char* key, int absent, int minimum, int maximum = std::numeric_limits<int>::max()) const;

    KeyValueStore& m_store;
    int m_totalGold = 0;
    std::array<int, 3> m_counts{};
};

} // namespace tessera
