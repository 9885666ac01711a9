/*
 * Keeps the counters in a key-value store and brings out-of-range values into range as StoredCount
 * reads them. Item counts are served from memory and written through on each change, so stored
 * ones must be handed to SetCount before Count or Add can reflect them. Buy and AddTilesBurst
 * start from a fresh read of the store.
 */
#include "Scripts/WalletCounts.h"

#include "Scripts/Numbers.h"
#include "engine/Log.h"
#include "engine/store/KeyValueStore.h"

#include <string>

namespace tessera
{

const char* WalletCounts::KeyOf(Item item)
{
    // The keys must stand in the order of Item, whose value is the index.
    static constexpr std::array<const char*, 3> kKeys{StoreKeys::kItemRemoveNum, StoreKeys::kItemExchangeNum,
                                                      StoreKeys::kItemRespawnNum};
    return kKeys[Index(item)];
}

void WalletCounts::SaveLevel(int level)
{
    m_store.SetInt(StoreKeys::kLevel, level);
}

int WalletCounts::StoredCount(const char* key, int absent, int minimum, int maximum) const
{
    if (!m_store.HasKey(key))
    {
        return absent;
    }
    int value = m_store.GetInt(key, absent);
    if (value >= minimum && value <= maximum)
    {
        return value;
    }
    // A store edited by hand or written by a faulty build: a level below 1 would have no target, one past the
    // last could not be played, and negative counts would show as such.
    const int nearest = value < minimum ? minimum : maximum;
    // A stored level of 12000 is read as 9999 and one of 0 as 1; the store itself keeps the old
    // value until a setter writes.
    Log::Write(std::string("Stored ") + key + " " + std::to_string(value) + " is out of range, read as " +
               std::to_string(nearest));
    return nearest;
}

int WalletCounts::TotalGold()
{
    m_totalGold = m_store.HasKey(StoreKeys::kTotalGold) ? m_store.GetInt(StoreKeys::kTotalGold) : 0;
    return m_totalGold;
}

void WalletCounts::SetTotalGold(int value)
{
    m_totalGold = value;
    m_store.SetInt(StoreKeys::kTotalGold, value);
}

void WalletCounts::SetCount(Item item, int value)
{
    m_counts[Index(item)] = value;
    m_store.SetInt(KeyOf(item), value);
}

void WalletCounts::Add(Item item, int amount)
{
    SetCount(item, CappedSum(Count(item), amount));
}

bool WalletCounts::Buy(Item item, float price)
{
    const int gold = TotalGold();
    if (gold < price)
    {
        return false;
    }
    // The cast drops a fraction of the price: 100 gold at 30.5 leaves 70.
    SetTotalGold(gold - static_cast<int>(price));
    Add(item);
    return true;
}

void WalletCounts::AddTilesBurst(int tiles)
{
    // TilesBurst lifts a negative stored total to 0 first, so -5 and a gain of 10 give 10.
    m_store.SetInt(StoreKeys::kTilesBurst, CappedSum(TilesBurst(), tiles));
}

} // namespace tessera
