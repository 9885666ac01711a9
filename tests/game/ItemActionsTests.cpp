/*
 * Drives the item buttons' handlers directly and checks what they do to the wallet, the
 * advertisement count and the remove pick. An item that is not owned leads to an advertisement,
 * and one is added only if that is granted. An owned remove item arms the pick, but only with a
 * stack in the holders pool, and is not yet paid for.
 */
#include "JobFixture.h"

#include <gtest/gtest.h>

namespace tessera::testing
{
namespace
{

using Item = Wallet::Item;

// Presses each item as its button does.
struct ItemsFixture : ItemsJobFixture
{
    // Hidden first, so that a visible tip later can only come from arming the pick.
    ItemsFixture() { removeTip->SetActive(false); }

    void Press(Item item)
    {
        switch (item)
        {
        case Item::Remove:
            items.OnRemoveTileHolderClicked();
            break;
        case Item::Exchange:
            items.OnItemExchangeClicked();
            break;
        case Item::Respawn:
            items.OnItemRespawnClicked();
            break;
        }
    }
};

TEST(ItemActions, AnItemNoneOwnedOffersOneForAnAdvertisementAndIsNotUsed)
{
    for (Item item : {Item::Remove, Item::Exchange, Item::Respawn})
    {
        for (bool granted : {true, false})
        {
            SCOPED_TRACE(static_cast<int>(item) * 10 + granted);
            ItemsFixture f;
            f.grantAds = granted;
            f.Press(item);
            EXPECT_EQ(f.adsShown, 1);
            EXPECT_EQ(f.wallet.Count(item), granted ? 1 : 0) << "one is given, and only for a paid advertisement";
            EXPECT_FALSE(f.items.IsRemovePickActive());
        }
    }
}

TEST(ItemActions, AnOwnedRemoveArmsThePickOnlyWhileAStackStandsOnTheBoard)
{
    ItemsFixture f;
    f.wallet.SetCount(Item::Remove, 1);
    f.Press(Item::Remove);
    EXPECT_FALSE(f.items.IsRemovePickActive()) << "nothing to remove";
    EXPECT_FALSE(f.removeTip->ActiveSelf());

    // A bare node under the pool is enough to count as a stack here.
    f.scene.CreateNode("Stack", f.holdersPool.Get());
    f.Press(Item::Remove);
    EXPECT_TRUE(f.items.IsRemovePickActive());
    EXPECT_TRUE(f.removeTip->ActiveSelf());
    EXPECT_FALSE(f.removeButton->Enabled()) << "the item buttons rest while the pick is open";
    EXPECT_EQ(f.adsShown, 0);
    EXPECT_EQ(f.wallet.Count(Item::Remove), 1) << "the item is paid when a stack is picked";
}

} // namespace
} // namespace tessera::testing
