/*
 * Exercises two flows of PlatformHooks on a small scene built by hand: collecting the favourite
 * reward and completing a share. Each test makes its own HooksFixture, calls the hooks directly,
 * then reads the results back from the wallet, the store and the widgets. Simulated time moves
 * through the fixture's driver, so the delay of a share is tested without real waiting.
 */
#include "JobFixture.h"
#include "Scripts/PlatformHooks.h"
#include "Scripts/SceneContract.h"

#include <gtest/gtest.h>
#include <memory>

namespace tessera::testing
{
namespace
{

// Members are initialised in declaration order: the widgets and sprites must stay above hooks,
// which receives them, and revivalButton above reviveBadge, which is created as its child.
struct HooksFixture : JobFixture
{
    Ref<Button> collectButton = Widget<Button>("Collect");
    Ref<Node> collectPanel = &scene.CreateNode("CollectPanel");
    Ref<Image> removeBadge = Widget<Image>("RemoveBadge");
    Ref<Image> exchangeBadge = Widget<Image>("ExchangeBadge");
    Ref<Image> respawnBadge = Widget<Image>("RespawnBadge");
    Ref<Button> revivalButton = Widget<Button>("Revive");
    Image& reviveBadge = scene.CreateNode(childNames::kVideoBadge, &revivalButton->GetNode()).AddComponent<Image>();
    SpriteRef video = std::make_shared<Sprite>();
    SpriteRef share = std::make_shared<Sprite>();
    SpriteRef revival = std::make_shared<Sprite>();
    SpriteRef revivalShare = std::make_shared<Sprite>();
    PlatformHooks hooks{host,
                        wallet,
                        eventsHandle,
                        {collectButton, collectPanel, removeBadge, exchangeBadge, respawnBadge, revivalButton, video,
                         share, revival, revivalShare}};
};

TEST(PlatformHooks, TheCollectButtonGivesOneOfEachItemStoresTheTimeAndClosesThePanel)
{
    HooksFixture f;
    f.hooks.SetFavoritePanel();
    int opened = 0;
    Subscription subscription = f.events.panelOpened.Subscribe([&](const auto&) { ++opened; });
    f.hooks.ShowFavoritePanel();
    EXPECT_EQ(opened, 1);

    EXPECT_FALSE(f.collectButton->interactable);

    f.collectButton->Click();
    for (Wallet::Item item : {Wallet::Item::Remove, Wallet::Item::Exchange, Wallet::Item::Respawn})
    {
        EXPECT_EQ(f.wallet.Count(item), 1);
    }
    EXPECT_TRUE(f.store.HasKey("LastGetFavoriteRewardTime"));
    EXPECT_FALSE(f.collectPanel->ActiveSelf());
}

TEST(PlatformHooks, AShareTakesItsOfferBackAfterASecondAndTheBadgesFollowTheStore)
{
    HooksFixture f;
    f.store.SetInt("ItemShare", 1);
    f.store.SetInt("ReviveShare", 1);
    int shared = 0;
    f.hooks.ShareAppMessage([&shared] { ++shared; }, "ItemShare");
    // The steps bracket the one-second delay: 0.9 s is too short, and 0.2 s more makes 1.1 s, so
    // no exact frame matters.
    f.driver.RunSeconds(0.9f);
    EXPECT_EQ(shared, 0);
    EXPECT_TRUE(f.store.HasKey("ItemShare"));

    f.driver.RunSeconds(0.2f);
    EXPECT_EQ(shared, 1);
    EXPECT_FALSE(f.store.HasKey("ItemShare"));
    // Only ItemShare was used up, so the three item badges fall back to the video sprite while
    // ReviveShare stays in the store.
    for (const Ref<Image>& badge : {f.removeBadge, f.exchangeBadge, f.respawnBadge})
    {
        EXPECT_EQ(badge->sprite, f.video);
    }
    EXPECT_EQ(f.reviveBadge.sprite, f.revivalShare) << "the revive offer is still a share";
}

} // namespace
} // namespace tessera::testing
