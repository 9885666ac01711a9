/*
 * Checks the wallet's counters over an in-memory store, mixing raw writes under the store's keys
 * with calls on the wallet.
 */
#include "Scripts/WalletCounts.h"
#include "engine/store/MemoryStore.h"

#include <climits>
#include <gtest/gtest.h>

using namespace tessera;
using Item = WalletCounts::Item;

TEST(WalletCounts, StoredCountersAreReadAsTheNearestValidValue)
{
    MemoryStore store;
    WalletCounts counts(store);
    EXPECT_EQ(counts.StoredLevel(), 1) << "nothing stored";
    EXPECT_EQ(counts.StoredGold(), 0);
    EXPECT_EQ(counts.StoredCount(Item::Exchange), 0);

    store.SetInt("Level", 0);
    store.SetInt("TotalGold", -5);
    store.SetInt("ItemRemoveNum", 7);
    store.SetInt("ItemRespawnNum", -1);
    EXPECT_EQ(counts.StoredLevel(), 1);
    EXPECT_EQ(counts.StoredGold(), 0);
    EXPECT_EQ(counts.StoredCount(Item::Remove), 7);
    EXPECT_EQ(counts.StoredCount(Item::Respawn), 0);
    store.SetInt("Level", 100000);
    EXPECT_EQ(counts.StoredLevel(), WalletCounts::kMaxLevel);
    // The last level is followed by itself, so the level after it stays in range.
    EXPECT_EQ(WalletCounts::LevelAfter(WalletCounts::kMaxLevel), WalletCounts::kMaxLevel);
}

TEST(WalletCounts, GoldIsReadFromTheStoreAndAPurchaseNeedsTheGold)
{
    MemoryStore store;
    WalletCounts counts(store);
    counts.SetTotalGold(250);
    store.SetInt("TotalGold", 120); // another writer of the store
    // The total is read from the store again, so the 120 written there replaces the 250 set
    // through the wallet.
    EXPECT_EQ(counts.TotalGold(), 120);

    // 120 gold cannot pay 150, and the refused purchase must leave the count at 0. A price of 100
    // then leaves 20 gold.
    EXPECT_FALSE(counts.Buy(Item::Exchange, 150));
    EXPECT_EQ(counts.Count(Item::Exchange), 0);
    EXPECT_TRUE(counts.Buy(Item::Exchange, 100));
    EXPECT_EQ(counts.TotalGold(), 20);
    EXPECT_EQ(counts.Count(Item::Exchange), 1);
    EXPECT_EQ(store.GetInt("ItemExchangeNum"), 1);

    counts.Spend(Item::Exchange);
    EXPECT_EQ(store.GetInt("ItemExchangeNum"), 0);
    // One below the limit plus 5 would overflow a plain int addition.
    counts.SetCount(Item::Remove, INT_MAX - 1);
    counts.Add(Item::Remove, 5);
    EXPECT_EQ(counts.Count(Item::Remove), INT_MAX) << "a gain stops at the end of int";
    counts.AddTilesBurst(12);
    counts.AddTilesBurst(10);
    EXPECT_EQ(counts.TilesBurst(), 22);
}
