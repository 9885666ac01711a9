/*
 * Builds the reward offers on a handful of bare scene nodes and checks what they do to the wallet,
 * the level number and the win panel. A claim runs from the click through an optional
 * advertisement to the coin's flight, and gold, level and win panel change only at the landing, so
 * the test looks both before and after running the driver. The great start settles within the
 * click itself.
 */
#include "JobFixture.h"
#include "Scripts/RewardOffers.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace tessera::testing
{
namespace
{

// The offers on a small scene, whose flow steps only count their calls.
struct OffersFixture : JobFixture
{
    Ref<TipsManager> tips;
    Ref<PlaneManager> planes;
    Ref<Node> rewardPanel = &scene.CreateNode("RewardPanel");
    Ref<Node> coin = &scene.CreateNode("Coin");
    Ref<Node> coinDestination = &scene.CreateNode("CoinDestination");
    Ref<Node> winPanel = &scene.CreateNode("WinPanel");
    Ref<Node> retryPanel = &scene.CreateNode("RetryPanel");
    int levelNo = 4;
    int resets = 0;
    // Declared last because members are built in declaration order and this initializer reads the
    // nodes and levelNo above it.
    RewardOffers offers{host,
                        wallet,
                        progress,
                        levelNo,
                        {audio, analytics, tips, planes, eventsHandle},
                        {rewardPanel, coin, coinDestination, winPanel, retryPanel},
                        {ShowRewardedAd(), [] {}, [] {}, [this] { ++resets; }}};

    OffersFixture()
    {
        coinDestination->SetWorldPosition({5, 5, 0});
        winPanel->SetActive(false);
        Reach(30, 100);
        wallet.SetTotalGold(10);
    }
};

TEST(RewardOffers, TheRewardIsCreditedOnceTheCoinLandsThenTheWinPanelOpensOnTheNextLevel)
{
    struct Case
    {
        bool isDouble;
        bool granted;
        int gold;
        int level;
    };
    // The wallet starts at 10 and the reward is 30: a plain claim gives 10 + 30 = 40 even with
    // advertisements refused, a paid double gives 10 + 60 = 70, and a refused double leaves gold
    // and level alone.
    for (const Case c : {Case{false, false, 40, 5}, Case{true, true, 70, 5}, Case{true, false, 10, 4}})
    {
        SCOPED_TRACE(std::to_string(c.isDouble) + " granted " + std::to_string(c.granted));
        OffersFixture f;
        f.grantAds = c.granted;
        f.scene.GetTime().timeScale = 0; // the claim comes while the game is paused
        f.offers.OnRewardClaimClicked(c.isDouble);
        EXPECT_EQ(f.adsShown, c.isDouble ? 1 : 0) << "only the double claim is paid with an advertisement";
        EXPECT_EQ(f.wallet.TotalGold(), 10) << "the gold waits for the coin";

        f.driver.RunSeconds(0.6f);
        EXPECT_EQ(f.wallet.TotalGold(), c.gold);
        EXPECT_EQ(f.levelNo, c.level);
        bool claimed = c.level == 5;
        EXPECT_EQ(f.wallet.StoredLevel() == 5, claimed) << "the next level is stored with the claim";
        EXPECT_EQ(f.winPanel->ActiveSelf(), claimed);
        if (claimed)
        {
            EXPECT_FALSE(f.coin->ActiveSelf()) << "the coin hides once it has landed";
        }

        // Running well past the landing would expose a second credit from a callback still
        // pending.
        f.driver.RunSeconds(1.0f);
        EXPECT_EQ(f.wallet.TotalGold(), c.gold) << "the reward is paid once";
    }
}

TEST(RewardOffers, TheGreatStartGivesOneOfEachItemAndRestartsOnlyWhenItsAdvertisementPays)
{
    for (bool granted : {true, false})
    {
        SCOPED_TRACE(granted);
        OffersFixture f;
        f.grantAds = granted;
        f.offers.OnGreatStartButtonClicked();
        for (Wallet::Item item : {Wallet::Item::Remove, Wallet::Item::Exchange, Wallet::Item::Respawn})
        {
            EXPECT_EQ(f.wallet.Count(item), granted ? 1 : 0);
        }
        EXPECT_EQ(f.resets, granted ? 1 : 0);
    }
}

} // namespace
} // namespace tessera::testing
