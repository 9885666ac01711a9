/*
 * Plays the assembled game from a seeded store: buttons are pressed by name, the driver runs for a
 * measured time, and the wallet, panels, stored keys and reported events are compared with what
 * the player should see. Claims need a won level first, because the reward panel opens only after
 * the progress bar has filled, and revives need the retry panel to have been raised. The second
 * argument of ItemsGame decides whether rewarded advertisements pay, so the refusal tests and
 * those that must not depend on advertisements pass false.
 */
#include "ItemsFixture.h"
#include "Scripts/Rank/RankItem.h"
#include "Scripts/Rank/RankPanel.h"
#include "Scripts/Rank/RecyclableRankList.h"
#include "engine/Log.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

using namespace tessera;
using tessera::testing::ItemsGame;
using tessera::testing::StoreWith;

namespace
{

// The last burst's credit fills the bar to the target; the reward panel opens when the fill arrives.
void WinLevel(ItemsGame& g)
{
    g.Game().IncreaseLevelSlider(g.Game().slider->maxValue);
    g.driver.RunSeconds(0.6f);
    // A failed ASSERT returns from this helper only, so the calling test still runs on and its own
    // checks fail too.
    ASSERT_TRUE(g.Game().m_rewardPanel->ActiveSelf());
}

bool Has(const std::vector<std::string>& events, const std::string& name)
{
    return std::find(events.begin(), events.end(), name) != events.end();
}

} // namespace

TEST(Rewards, TheClaimFliesTheCoinThenPaysTheTargetOnceOrDoubledAndRaisesTheStoredLevel)
{
    struct Case
    {
        int level;
        const char* button;
        int gold;
    };
    // Level 1 has a target of 30, paid once; level 3 has 90, paid double as 180. With the 5 gold
    // already stored the totals become 35 and 185.
    for (const Case& c : {Case{1, "ClaimButton", 30}, Case{3, "DoubleClaimButton", 180}})
    {
        SCOPED_TRACE(c.button);
        ItemsGame g(StoreWith({{"Level", c.level}, {"TotalGold", 5}}));
        WinLevel(g);
        GameManager& game = g.Game();
        // Taken before the press, since the coin has to be back at this very spot after landing to
        // be ready for the next claim.
        Vec3 start = game.m_rewardCoin->WorldPosition();
        std::vector<std::string> eventsBefore = g.events.events;
        g.Press(c.button);
        EXPECT_FALSE(game.m_rewardPanel->ActiveSelf());
        EXPECT_TRUE(game.m_rewardCoin->ActiveSelf());
        EXPECT_TRUE(game.m_isGamePaused);
        EXPECT_EQ(game.TotalGold(), 5);
        // The coin flies on real time while the game stays paused.
        g.driver.RunSeconds(0.45f);
        // The two runs bracket the landing: at 0.45 s the coin is still under way and nothing is
        // paid, at 0.55 s everything that depends on the landing has happened.
        EXPECT_NE(game.m_rewardCoin->WorldPosition(), start);
        EXPECT_FALSE(game.winPanel->ActiveSelf());
        g.driver.RunSeconds(0.1f);
        EXPECT_EQ(game.TotalGold(), 5 + c.gold);
        EXPECT_EQ(game.m_goldText->text, std::to_string(5 + c.gold));
        EXPECT_FALSE(game.m_rewardCoin->ActiveSelf());
        EXPECT_EQ(game.m_rewardCoin->WorldPosition(), start);
        EXPECT_TRUE(game.winPanel->ActiveSelf());
        EXPECT_EQ(game.levelNo, c.level + 1);
        // The stored level rises together with levelNo, so a player who quits on the win panel
        // resumes on the next level.
        EXPECT_EQ(g.store->GetInt("Level"), c.level + 1);
        // No event reports the claim itself.
        EXPECT_EQ(g.events.events, eventsBefore);
    }
}

TEST(Rewards, ADoubledClaimWithoutAnAdvertisementDoesNothingAndThePlainClaimStillPays)
{
    ItemsGame g(StoreWith({{"Level", 1}}), false);
    WinLevel(g);
    g.Press("DoubleClaimButton");
    g.driver.RunSeconds(1.0f);
    // The refused double claim must leave the panel open, or the player would lose the plain claim
    // that follows. The second's wait gives a wrongly started coin time to land and show up in the
    // gold.
    EXPECT_TRUE(g.Game().m_rewardPanel->ActiveSelf());
    EXPECT_EQ(g.Game().TotalGold(), 0);
    g.Press("ClaimButton");
    g.driver.RunSeconds(0.6f);
    EXPECT_EQ(g.Game().TotalGold(), 30);
}

TEST(Revive, RemovesAStackThatIsNeverTheLastInBoardOrderRenewsTheTrayAndResumesWithTheSameProgress)
{
    // Collects which cell was cleared over all seeds. One run can show only a single choice, so
    // the proof that both candidates can be picked needs the whole loop.
    std::set<int> removedCells;
    for (std::uint64_t seed = 1; seed <= 24; ++seed)
    {
        SCOPED_TRACE(seed);
        ItemsGame g(StoreWith({{"Level", 2}}), true, seed);
        g.ClearBoard();
        // Three stacks with no neighbour between them, so each removal takes one stack.
        g.Land(0, {{2, 1}});
        g.Land(11, {{2, 2}});
        g.Land(23, {{2, 3}});
        g.WaitForRest();
        GameManager& game = g.Game();
        // A progress of 12 stays below the target, so the level is still running when the retry
        // panel comes up, and the same 12 must be there after the revive.
        game.IncreaseLevelSlider(12);
        g.driver.RunSeconds(0.6f);
        game.Retry();
        g.driver.RunSeconds(0.6f);
        ASSERT_TRUE(game.retryPanel->ActiveSelf());

        g.Press("ReviveButton");
        // Cell 23 comes last in board order, and the pick leaves the last one out while there are
        // others, so it stands whatever the seed.
        EXPECT_EQ(g.Cell(23).m_state, PlaneState::Occupied);
        std::vector<int> empty = g.EmptyCells();
        int gone = 0;
        for (int cell : {0, 11})
        {
            if (std::find(empty.begin(), empty.end(), cell) != empty.end())
            {
                removedCells.insert(cell);
                ++gone;
            }
        }
        // Exactly one of cells 0 and 11 may be empty: 0 would mean that nothing was removed, 2
        // that the revive took too much.
        EXPECT_EQ(gone, 1);
        EXPECT_FALSE(game.retryPanel->ActiveSelf());
        // The closed panel is put back to its small scale, from which the next pop-in grows.
        EXPECT_EQ(game.retryPanel->LocalScale(), (Vec3{0.1f, 0.1f, 1}));
        EXPECT_FALSE(game.m_isGamePaused);
        EXPECT_EQ(g.scene.GetTime().timeScale, 1);
        EXPECT_EQ(game.slider->value, 12);
        EXPECT_EQ(g.events.events.back(), "24");
        // The new tray: single-coloured stacks in the colours still standing on the board.
        ASSERT_EQ(g.Tray().tilesHolders.size(), 3u);
        // Gathered after the removal, so the colour of the stack just taken counts only if another
        // stack still shows it.
        std::set<int> standing;
        for (auto& plane : g.Board().m_planes)
        {
            if (plane->m_state == PlaneState::Occupied)
            {
                standing.insert(plane->m_tilesHolder->m_colorId);
            }
        }
        for (auto& holder : g.Tray().tilesHolders)
        {
            // As many tiles match the stack's own colour as the stack holds, which means that no
            // other colour is mixed in.
            EXPECT_EQ(holder->CheckMatchedTileNum(holder->m_colorId), holder->GetListSize());
            EXPECT_EQ(standing.count(holder->m_colorId), 1u) << holder->m_colorId;
        }
        EXPECT_FALSE(g.Checker().m_isCheckingTilesHolders);
    }
    // Equality demands both cells: a pick that settled on the first stack for every seed would
    // give {0} and fail here.
    EXPECT_EQ(removedCells, (std::set<int>{0, 11}));
}

TEST(Revive, ARevivePressedDuringThePopInLeavesThePanelReadyToPopInAgain)
{
    ItemsGame g;
    g.Game().Retry();
    g.driver.RunSeconds(0.2f);
    // The press comes 0.2 s into the pop-in. The following second lets a pop-in that was not
    // stopped run to its end, which would leave the panel at a larger scale than the one expected
    // below.
    g.Press("ReviveButton");
    g.driver.RunSeconds(1.0f);
    EXPECT_FALSE(g.Game().retryPanel->ActiveSelf());
    EXPECT_EQ(g.Game().retryPanel->LocalScale(), (Vec3{0.1f, 0.1f, 1}));
}

TEST(Revive, WithASingleStackOnTheBoardThatStackIsRemoved)
{
    ItemsGame g;
    g.ClearBoard();
    g.Land(23, {{2, 3}});
    g.WaitForRest();
    g.Game().Retry();
    g.driver.RunSeconds(0.6f);
    g.Press("ReviveButton");
    // The last stack is spared only while others exist. Here cell 23 is first and last at once,
    // and a revive that still spared it would free no cell.
    EXPECT_EQ(g.Cell(23).m_state, PlaneState::Empty);
    EXPECT_FALSE(g.Game().retryPanel->ActiveSelf());
}

TEST(GreatStart, GrantsOneItemOfEachKindAndOpensTheLevelAfreshReportingSevenOnlyAtLevelTwo)
{
    struct Case
    {
        int startLevel;
        std::vector<std::string> events;
    };
    // The claim raises the level before the button is pressed, so a start at level 1 reaches the
    // great start at level 2 and reports "7" as well, while a start at level 2 reaches it at level
    // 3 and reports only "19".
    for (const Case& c : {Case{1, {"7", "19"}}, Case{2, {"19"}}})
    {
        SCOPED_TRACE(c.startLevel);
        ItemsGame g(StoreWith({{"Level", c.startLevel}, {"ItemRemoveNum", 1}}));
        WinLevel(g);
        g.Press("ClaimButton");
        // Covers the coin's flight of about half a second and leaves time for the win panel to
        // settle before its button is pressed.
        g.driver.RunSeconds(1.1f);
        GameManager& game = g.Game();
        ASSERT_TRUE(game.winPanel->ActiveSelf());
        std::size_t before = g.events.events.size();
        g.Press("GreatStartButton");
        // Compares only the events added since the count was taken, as the win and the claim may
        // have reported others before. The cast is there because iterator arithmetic takes a
        // signed offset.
        EXPECT_EQ(std::vector<std::string>(g.events.events.begin() + static_cast<std::ptrdiff_t>(before),
                                           g.events.events.end()),
                  c.events);
        // One remove item was in the store, so the gift makes 2; the other kinds start from none
        // and become 1.
        EXPECT_EQ(game.ItemRemoveNum(), 2);
        EXPECT_EQ(game.ItemExchangeNum(), 1);
        EXPECT_EQ(game.ItemRespawnNum(), 1);
        EXPECT_FALSE(game.winPanel->ActiveSelf());
        EXPECT_EQ(game.levelNo, c.startLevel + 1);
        EXPECT_EQ(game.slider->value, 0);
        // The old board is cleared within the press, while the new stacks appear only after the
        // level has been opened below.
        EXPECT_EQ(g.BoardStacks(), 0);
        g.OpenLevel();
        g.driver.StepFrames(8);
        EXPECT_EQ(game.levelText->text, "Level " + std::to_string(c.startLevel + 1));
        EXPECT_EQ(g.BoardStacks(), 7);
        EXPECT_FALSE(game.m_isGamePaused);
    }
}

TEST(Rewards, WithoutAnAdvertisementTheReviveGreatStartAndUnlockDoNothing)
{
    ItemsGame g(StoreWith({{"Level", 2}}), false);
    GameManager& game = g.Game();
    ASSERT_FALSE(g.Board().LockedPlanes().empty());
    Node& locked = *g.Board().LockedPlanes().front();
    g.Press(*locked.GetComponent<PlaneBase>()->m_lockBtn->GetComponent<Button>());
    EXPECT_EQ(locked.GetComponent<PlaneBase>()->m_state, PlaneState::Locked);

    // Shown by hand to reach the button without winning a level, and hidden again before the retry
    // panel is tested.
    game.winPanel->SetActive(true);
    g.Press("GreatStartButton");
    EXPECT_EQ(game.ItemRemoveNum(), 0);
    EXPECT_FALSE(Has(g.events.events, "19"));
    game.winPanel->SetActive(false);

    // Counted before the retry, so that a stack removed in spite of the refused advertisement
    // would show as a difference.
    int stacks = g.BoardStacks();
    game.Retry();
    g.driver.RunSeconds(0.6f);
    g.Press("ReviveButton");
    g.driver.RunSeconds(0.5f);
    EXPECT_TRUE(game.retryPanel->ActiveSelf());
    EXPECT_TRUE(game.m_isGamePaused);
    EXPECT_EQ(g.BoardStacks(), stacks);
    EXPECT_FALSE(Has(g.events.events, "24"));
}

TEST(Rewards, ALockedCellOpensForARewardedAdvertisement)
{
    ItemsGame g(StoreWith({{"Level", 2}}));
    ASSERT_FALSE(g.Board().LockedPlanes().empty());
    Node& locked = *g.Board().LockedPlanes().front();
    PlaneBase& cell = *locked.GetComponent<PlaneBase>();
    g.Press(*cell.m_lockBtn->GetComponent<Button>());
    EXPECT_EQ(cell.m_state, PlaneState::Empty);
    // Looks at the whole parent chain, so the lock counts as gone whether it was hidden itself or
    // through a parent.
    EXPECT_FALSE(cell.m_lockBtn->ActiveInHierarchy());
    EXPECT_EQ(g.events.events.back(), "20");
}

TEST(Shop, EachPurchaseCostsOneHundredGoldAndDoesNothingWithLess)
{
    struct Case
    {
        int gold;
        int index;
        int remove, exchange, respawn;
        int goldAfter;
    };
    const Case cases[] = {
        {100, 0, 1, 0, 0, 0}, {100, 1, 0, 1, 0, 0}, {250, 2, 0, 0, 1, 150}, {99, 0, 0, 0, 0, 99}, {99, 2, 0, 0, 0, 99},
    };
    // Index 0 buys a remove, 1 an exchange and 2 a respawn. With 250 gold one purchase leaves 150;
    // with 99, one short of the price, neither gold nor items change. Advertisements are refused
    // throughout, which shows that gold alone pays.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.gold << " gold, index " << c.index);
        ItemsGame g(StoreWith({{"Level", 2}, {"TotalGold", c.gold}}), false);
        GameManager& game = g.Game();
        g.Press("ShopButton");
        ASSERT_TRUE(game.m_shopPanel->ActiveSelf());
        EXPECT_FALSE(game.m_isGamePaused);
        g.Press("Buy" + std::to_string(c.index));
        EXPECT_EQ(game.TotalGold(), c.goldAfter);
        EXPECT_EQ(game.m_goldText->text, std::to_string(c.goldAfter));
        EXPECT_EQ(game.ItemRemoveNum(), c.remove);
        EXPECT_EQ(game.ItemExchangeNum(), c.exchange);
        EXPECT_EQ(game.ItemRespawnNum(), c.respawn);
        g.Press("CloseShop");
        EXPECT_FALSE(game.m_shopPanel->ActiveSelf());
    }
}

TEST(Leaderboard, OpeningFillsTheListOneFrameLaterEveryTimeAndTheGroupPanelOpens)
{
    ItemsGame g(StoreWith({{"Level", 2}}), false);
    GameManager& game = g.Game();
    RankPanel& panel = *game.m_rankPanel->GetComponent<RankPanel>();
    // Counts the row components beneath the list's content node afresh on each call, since the
    // rows are rebuilt between the checks.
    auto rows = [&panel] { return panel.rankList->contentRoot->GetNode().GetComponentsInChildren<RankItem>().size(); };

    g.Press("RankButton");
    EXPECT_TRUE(game.m_rankPanel->ActiveSelf());
    g.driver.StepFrames(1);
    EXPECT_GT(rows(), 0u);
    g.Press(*panel.closeBtn);
    EXPECT_FALSE(game.m_rankPanel->ActiveSelf());

    // Emptied while closed, the list is filled again one frame after the next opening.
    panel.rankList->UpdateRankData({});
    g.Press("RankButton");
    // Zero rows here show that the press does not fill the list itself; the frame stepped next
    // does.
    EXPECT_EQ(rows(), 0u);
    g.driver.StepFrames(1);
    EXPECT_GT(rows(), 0u);
    g.Press(*panel.closeBtn);

    g.Press("GroupRankButton");
    EXPECT_TRUE(game.m_groupRankPanel->ActiveSelf());
}

TEST(Share, AShareRunsItsActionAfterASecondDeletesItsKeyAndRefreshesTheBadges)
{
    ItemsGame g(StoreWith({{"Level", 2}, {"ItemShare", 1}, {"ReviveShare", 1}}), false);
    GameManager& game = g.Game();
    LogCapture log;
    int shared = 0;
    game.ShareAppMessage([&shared] { ++shared; }, "ItemShare");
    EXPECT_TRUE(log.Contains("ShareAppMessage ItemShare"));
    g.driver.RunSeconds(0.9f);
    // At 0.9 s the action has not run, at 1.1 s it has run once, which places it at about one
    // second.
    EXPECT_EQ(shared, 0);
    g.driver.RunSeconds(0.2f);
    EXPECT_EQ(shared, 1);
    EXPECT_FALSE(g.store->HasKey("ItemShare"));
    EXPECT_TRUE(log.Contains("UpdateShareUI: ItemShare: False"));
    EXPECT_TRUE(log.Contains("UpdateShareUI: ReviveShare: True"));
    // With "ItemShare" gone the two item badges fall back to the video sprite. "ReviveShare" is
    // still stored, so the revive badge keeps its share sprite.
    EXPECT_EQ(game.m_removeVideoImage->sprite, game.vedioSprite);
    EXPECT_EQ(game.m_respawnVideoImage->sprite, game.vedioSprite);
    EXPECT_EQ(game.m_revivalButton->GetNode().FindChild("Video")->GetComponent<Image>()->sprite,
              game.revivalShareSprite);

    game.ShareAppMessage();
    EXPECT_TRUE(log.Contains("ShareAppMessage "));
    g.driver.RunSeconds(1.1f);
    // A share without action or key also runs through its delay, and must not delete a key
    // belonging to another offer.
    EXPECT_TRUE(g.store->HasKey("ReviveShare"));
}

TEST(Favourites, TheCollectButtonIgnoresPressesEvenWhenItsPanelIsShown)
{
    ItemsGame g(StoreWith({{"Level", 2}}), false);
    GameManager& game = g.Game();
    game.ShowFavoritePanel();
    ASSERT_TRUE(game.m_collectPanel->ActiveSelf());
    EXPECT_FALSE(game.m_collectButton->interactable);
    g.Press(*game.m_collectButton);
    EXPECT_TRUE(game.m_collectPanel->ActiveSelf());
    EXPECT_EQ(game.ItemRemoveNum() + game.ItemExchangeNum() + game.ItemRespawnNum(), 0);
    // A reward given by the press would store its time under this key, so its absence backs up the
    // item count of zero.
    EXPECT_FALSE(g.store->HasKey("LastGetFavoriteRewardTime"));
    game.ShowFavoritePanel(false);
    EXPECT_FALSE(game.m_collectPanel->ActiveSelf());
}

TEST(Guide, TheHandSlidesFromTheStackToTheCellEverySecondUntilTheFirstDrop)
{
    ItemsGame g(StoreWith({{"Level", 1}}), false);
    GameManager& game = g.Game();
    Node& hand = game.guideImage->GetNode();
    ASSERT_TRUE(hand.ActiveSelf());
    TilesHolder& first = *g.Tray().tilesHolders.front();
    // The hand moves in canvas coordinates, so the stack's world position has to be converted
    // before the two can be compared.
    Vec2 from = game.ConvertToCanvasPosition(first.GetNode().WorldPosition());
    // One cycle lasts a second: the hand comes back to the stack and slides again.
    g.driver.RunSeconds(0.99f);
    bool sawStart = false;
    // Checks frame by frame around the restart and accepts one frame within a unit of the stack,
    // since the exact frame in which the cycle starts again is not fixed here.
    for (int frame = 0; frame < 70 && !sawStart; ++frame)
    {
        g.driver.StepFrames(1);
        Vec3 p = hand.WorldPosition();
        sawStart = std::abs(p.x - from.x) < 1.0f && std::abs(p.y - from.y) < 1.0f;
    }
    EXPECT_TRUE(sawStart);
    // The drop needs a free cell, and the first empty neighbour of cell 11 serves.
    PlaneBase* target = nullptr;
    for (auto& n : g.Cell(11).m_neibors)
    {
        if (n->m_state == PlaneState::Empty)
        {
            target = n.Get();
            break;
        }
    }
    ASSERT_NE(target, nullptr);
    g.Drag(first, *target);
    EXPECT_FALSE(hand.ActiveSelf());
    EXPECT_FALSE(game.guidePanel->ActiveSelf());
}
