// Faults found in play, each through the real scene: stored values out of range, counters at their limit, the
// remove pick against the interface, items during the opening banner and a reset during the opening stacks.
#include "ItemsFixture.h"
#include "Scripts/Tile.h"
#include "Scripts/Wallet.h"
#include "engine/Log.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <set>

using namespace tessera;
using tessera::testing::GameFixture;
using tessera::testing::ItemsGame;
using tessera::testing::StoreWith;

namespace
{

// A null node counts as not shown, so a missing child fails the expectation instead of being
// dereferenced.
bool Shown(const Node* node)
{
    return node != nullptr && node->ActiveSelf();
}

// Fills every empty cell with a stack, so that any ray through the middle of the screen meets a board stack.
// Side by side stacks of one colour, and no free cell: a board no drop leaves.
void FillBoard(ItemsGame& g)
{
    // EmptyCells returns its own list, so occupying cells inside the loop does not disturb the
    // iteration.
    for (int cell : g.EmptyCells())
    {
        // A run is count first, then colour: {2, 4} is two tiles of colour 4.
        g.Preplace(cell, {{2, 4}});
    }
}

// Fills the bar in one credit, whatever the level's target, and gives the reward panel a second to
// appear. The ASSERT leaves only this helper, so after a failure the calling test still runs on.
void WinLevel(GameFixture& f)
{
    f.Game().IncreaseLevelSlider(f.Game().slider->maxValue);
    f.driver.RunSeconds(1.0f);
    ASSERT_TRUE(f.Game().m_rewardPanel->ActiveSelf());
}

} // namespace

// Each case stores a single bad value and leaves the other keys unset, so every other number must
// show its default. Level -7, for instance, must read as 1 while gold and all three item counts
// stay 0.
TEST(StoredValues, OutOfRangeValuesAreReadAsTheNearestValidOneAndLoggedOnce)
{
    struct Case
    {
        const char* key;
        int stored;
        int read;
    };
    const Case cases[] = {
        {"Level", 0, 1},           {"Level", -7, 1},         {"Level", INT_MIN, 1},
        {"TotalGold", -40, 0},     {"ItemRemoveNum", -2, 0}, {"ItemExchangeNum", INT_MIN, 0},
        {"ItemRespawnNum", -1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        // The capture stands before the fixture so that it also catches what is logged while the
        // game is being built.
        LogCapture log;
        GameFixture f(1, StoreWith({{c.key, c.stored}}));
        f.OpenLevel();
        GameManager& game = f.Game();
        std::string line = std::string("Stored ") + c.key + " " + std::to_string(c.stored) +
                           " is out of range, read as " + std::to_string(c.read);
        // Exactly one line is expected, however many times the game reads the value before this
        // point.
        EXPECT_EQ(log.Count(line), 1);
        EXPECT_EQ(game.levelNo, std::string(c.key) == "Level" ? c.read : 1);
        EXPECT_EQ(game.slider->maxValue, 30); // level 1's target: a win needs 30 credited tiles
        EXPECT_EQ(game.TotalGold(), std::string(c.key) == "TotalGold" ? c.read : 0);
        EXPECT_EQ(game.m_goldText->text, std::to_string(game.TotalGold()));
        for (Button* button : {game.m_removeButton.Get(), game.m_exchangeButton.Get(), game.m_respawnButton.Get()})
        {
            EXPECT_TRUE(Shown(button->GetNode().FindChild("Video"))); // no items: the badge offers an ad
        }
        EXPECT_EQ(game.ItemRemoveNum() + game.ItemExchangeNum() + game.ItemRespawnNum(), 0);
    }
}

TEST(StoredValues, ALevelPastTheLastIsReadAsTheLastAndNamedInTheLog)
{
    // The first value is the last valid level itself and must pass without a log line; the other
    // two lie above it and must be logged once each, with the same level 9999 on screen.
    for (int stored : {Wallet::kMaxLevel, 100000, INT_MAX})
    {
        SCOPED_TRACE(stored);
        LogCapture log;
        GameFixture f(1, StoreWith({{"Level", stored}}));
        f.OpenLevel();
        EXPECT_EQ(f.Game().levelText->text, "Level 9999");
        EXPECT_EQ(f.Game().slider->maxValue, 50175.0f);
        EXPECT_EQ(f.Game().maxValueText->text, "50175");
        EXPECT_GT(f.BoardStacks(), 0);
        const std::string line = "Stored Level " + std::to_string(stored) + " is out of range, read as 9999";
        EXPECT_EQ(log.Count(line), stored == Wallet::kMaxLevel ? 0 : 1);
    }
}

// Each case starts a counter at or near its limit, performs one action that would raise it, and
// reads the result back from the store the game saves to. A claim starting at INT_MAX - 5 has room
// for only 5 more gold, so a larger reward has to stop at INT_MAX.
TEST(StoredValues, GoldCountsAndTheLevelStopAtTheLargestIntInsteadOfWrapping)
{
    struct Case
    {
        const char* name;
        // The lists' backing arrays live as long as the cases array because Case is an aggregate.
        // Giving Case a constructor that takes the list would leave this member dangling.
        std::initializer_list<std::pair<const char*, int>> stored;
        void (*act)(ItemsGame&);
        const char* key;
        // Only the level case overrides this, since a level stops at kMaxLevel and not at INT_MAX.
        int expected = INT_MAX;
    };
    const Case cases[] = {
        {"a claim",
         {{"Level", 2}, {"TotalGold", INT_MAX - 5}},
         [](ItemsGame& g)
         {
             WinLevel(g);
             g.Press("ClaimButton");
             g.driver.RunSeconds(0.6f);
         },
         "TotalGold"},
        {"a doubled claim at the last level",
         {{"Level", Wallet::kMaxLevel}, {"TotalGold", INT_MAX - 50000}},
         [](ItemsGame& g)
         {
             WinLevel(g);
             g.Press("DoubleClaimButton");
             g.driver.RunSeconds(0.6f);
         },
         "TotalGold"},
        {"the level after the last",
         {{"Level", Wallet::kMaxLevel}},
         [](ItemsGame& g)
         {
             WinLevel(g);
             g.Press("ClaimButton");
             g.driver.RunSeconds(0.6f);
         },
         "Level",
         Wallet::kMaxLevel},
        {"a purchase",
         {{"Level", 2}, {"TotalGold", 100}, {"ItemRemoveNum", INT_MAX}},
         [](ItemsGame& g) { g.Game().OnPurchaseButtonClicked(0); },
         "ItemRemoveNum"},
        {"a rewarded item",
         {{"Level", 2}, {"ItemRespawnNum", INT_MAX}},
         [](ItemsGame& g)
         {
             g.Game().OnGreatStartButtonClicked();
             g.driver.StepFrames(2);
         },
         "ItemRespawnNum"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto store = std::make_shared<MemoryStore>();
        for (const auto& [key, value] : c.stored)
        {
            store->SetInt(key, value);
        }
        // Advertisements are on by default here, and the fake network grants each reward at once,
        // which the doubled claim and the rewarded item depend on.
        ItemsGame g(store);
        c.act(g);
        EXPECT_EQ(store->GetInt(c.key, 0), c.expected);
    }
}

// Arms the pick, brings up the win or the lose controls over a full board, and presses one of
// them. The same press also lies over the board, so if it reached the pick it would cost the item
// and a stack.
TEST(RemovePick, APressThatAControlTakesEndsThePickWithoutUsingAnItem)
{
    struct Case
    {
        const char* button;
        bool won; // else lost
    };
    for (const Case& c : {Case{"ClaimButton", true}, Case{"DoubleClaimButton", true}, Case{"ReviveButton", false},
                          Case{"ReloadButton", false}})
    {
        SCOPED_TRACE(c.button);
        ItemsGame g(StoreWith({{"Level", 2}, {"ItemRemoveNum", 1}}), false);
        FillBoard(g);
        GameManager& game = g.Game();
        g.Press(*game.m_removeButton);
        ASSERT_TRUE(game.IsRemovePickActive());
        int stacks = g.BoardStacks();
        if (c.won)
        {
            WinLevel(g);
        }
        else
        {
            // Retry is called directly, so the case does not have to play its way to a loss.
            game.Retry();
            g.driver.RunSeconds(0.6f);
        }
        g.Press(c.button);
        EXPECT_FALSE(game.IsRemovePickActive());
        EXPECT_EQ(game.ItemRemoveNum(), 1);
        // Reload lays out the board anew, so the earlier stack count says nothing about it.
        if (std::string(c.button) != "ReloadButton")
        {
            EXPECT_EQ(g.BoardStacks(), stacks);
        }
    }
}

// Click puts press and release into the same frame, unlike Press, which steps a frame between
// them. The pick must outlive that release and then be spent by the next tap: one item becomes
// none and cell 11 is free again.
TEST(RemovePick, AClickWithPressAndReleaseInOneFrameArmsThePickForTheNextPress)
{
    ItemsGame g(StoreWith({{"Level", 2}, {"ItemRemoveNum", 1}}), false);
    g.ClearBoard();
    TilesHolder& stack = g.Land(11, {{3, 1}});
    // Land returns while the check it started is still running, so the board has to settle before
    // the button is clicked.
    g.WaitForRest();
    g.Click("RemoveButton");
    ASSERT_TRUE(g.Game().IsRemovePickActive());
    g.Tap(stack);
    EXPECT_FALSE(g.Game().IsRemovePickActive());
    EXPECT_EQ(g.Game().ItemRemoveNum(), 0);
    EXPECT_EQ(g.Cell(11).m_state, PlaneState::Empty);
}

TEST(Opening, NoItemActsDuringTheBannerAndLevelOneGetsOnlyItsGuidedTray)
{
    for (const char* button : {"RemoveButton", "ExchangeButton", "RespawnButton"})
    {
        SCOPED_TRACE(button);
        GameFixture f(1, StoreWith({{"ItemRemoveNum", 1}, {"ItemExchangeNum", 1}, {"ItemRespawnNum", 1}}));
        // The banner lasts 1.5 s: the click at 0.5 s falls inside it, and the further 1.1 s carry
        // the game past its end.
        f.driver.RunSeconds(0.5f);
        f.Click(button);
        f.driver.RunSeconds(1.1f);
        GameManager& game = f.Game();
        EXPECT_EQ(game.ItemRemoveNum() + game.ItemExchangeNum() + game.ItemRespawnNum(), 3);
        EXPECT_FALSE(game.IsRemovePickActive());
        f.driver.StepFrames(40);
        EXPECT_EQ(f.Tray().tilesHolders.size(), 3u);
        EXPECT_EQ(f.scene.Find("TilesHolderPool")->ChildCount(), 1);
        // Counting the spawner's descendants as well as its list reveals a second set of stacks
        // that the list no longer holds.
        EXPECT_EQ(f.scene.Find("TilesHolderSpawner")->GetComponentsInChildren<TilesHolder>().size(), 3u);
        // Once the level has started the items work.
        EXPECT_TRUE(game.m_respawnButton->Enabled());
    }
}

// Reloads 1, 3 or 5 frames after the first stack appears, to interrupt the placing at different
// points. Placing that went on after the reset would show as extra stacks, or as two stacks
// claiming one cell.
TEST(Opening, AResetWhileTheOpeningStacksArePlacedStopsThemAndTheNextOpeningPlacesSeven)
{
    for (int framesIn : {1, 3, 5})
    {
        SCOPED_TRACE(framesIn);
        GameFixture f(4, StoreWith({{"Level", 6}}));
        ASSERT_TRUE(f.driver.RunUntil([&] { return f.BoardStacks() > 0; }, 3));
        f.driver.StepFrames(framesIn);
        f.Game().Reload();
        f.OpenLevel();
        f.driver.StepFrames(10);
        EXPECT_EQ(f.BoardStacks(), 7);
        // The line above counts occupied cells and this one counts stacks, so two stacks sharing a
        // cell would make them differ.
        EXPECT_EQ(f.scene.Find("TilesHolderPool")->ChildCount(), 7);
        std::set<const Node*> cells;
        for (TilesHolder* holder : f.scene.Find("TilesHolderPool")->GetComponentsInChildren<TilesHolder>())
        {
            ASSERT_TRUE(holder->groundTile);
            auto* cell = holder->groundTile->GetComponent<PlaneBase>();
            EXPECT_EQ(cell->m_tilesHolder.Get(), holder);
            EXPECT_EQ(cell->m_state, PlaneState::Occupied);
            // insert reports false for a cell already seen, which catches two stacks standing on
            // the same one.
            EXPECT_TRUE(cells.insert(holder->groundTile.Get()).second);
        }
    }
}

namespace
{

// Looks only in a's neighbour list and compares by identity, not by position.
bool Adjacent(const PlaneBase& a, const PlaneBase& b)
{
    return std::any_of(a.m_neibors.begin(), a.m_neibors.end(), [&b](const Ref<PlaneBase>& n) { return n.Get() == &b; });
}

// A neighbour of the receiver's cell that does not touch the giver's: removing a stack there takes the receiver
// with it and leaves the giver.
int CellBesideOnlyTheReceiver(ItemsGame& g, int receiverCell, int giverCell)
{
    for (const Ref<PlaneBase>& n : g.Cell(receiverCell).m_neibors)
    {
        if (n.Get() != &g.Cell(giverCell) && !Adjacent(*n, g.Cell(giverCell)))
        {
            // Neighbours are held as references while the fixture addresses cells by index, so the
            // index is searched for. The result is -1 when no neighbour qualifies, and callers
            // must check for it.
            for (std::size_t i = 0; i < g.Board().m_planes.size(); ++i)
            {
                if (g.Board().m_planes[i].Get() == n.Get())
                {
                    return static_cast<int>(i);
                }
            }
        }
    }
    return -1;
}

} // namespace

// Six tiles of colour 1 start moving onto the receiver's three, and the remove item then takes the
// receiver away at several points of the move. Afterwards no retired stack may hold a tile, and
// the giver must either be retired or keep exactly its lower run.
TEST(RemoveDuringTransfer, NoTileLandsOnARemovedStackAndAnEmptiedGiverIsRetired)
{
    struct Case
    {
        const char* name;
        TilesHolder::SpawnData giver;
        int framesIn; // after the transfer began
        // Tile colours from the bottom up, not a run: {2, 2} here means two tiles, each of colour
        // 2.
        std::vector<int> giverKeeps;
    };
    const Case cases[] = {
        {"giving everything, first tile in flight", {{6, 1}}, 2, {}},
        {"giving everything, half sent", {{6, 1}}, 8, {}},
        {"giving everything, all sent and turning", {{6, 1}}, 20, {}},
        {"giving its top run, half sent", {{2, 2}, {6, 1}}, 8, {2, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ItemsGame g(StoreWith({{"Level", 2}, {"ItemRemoveNum", 1}}), false);
        g.ClearBoard();
        const int receiverCell = 11;
        const int giverCell = 6;
        int besideCell = CellBesideOnlyTheReceiver(g, receiverCell, giverCell);
        ASSERT_GE(besideCell, 0);
        TilesHolder& giver = g.Land(giverCell, c.giver);
        TilesHolder& beside = g.Land(besideCell, {{2, 4}});
        // The receiver lands last, because its arrival is what brings the two colour 1 stacks
        // together and starts the transfer. The stack beside it has colour 4 and takes no part.
        TilesHolder& receiver = g.Land(receiverCell, {{3, 1}});
        g.driver.StepFrames(c.framesIn);

        // This press itself steps two frames, so with framesIn at 8 the tap goes down after ten.
        g.Press(*g.Game().m_removeButton);
        g.Tap(beside);
        // A spent item proves that the tap met the stack; otherwise the checks below would judge a
        // transfer nobody interrupted.
        ASSERT_EQ(g.Game().ItemRemoveNum(), 0);
        g.driver.RunSeconds(3);

        Node& parked = *g.scene.Find("TilesHolderDestroyPool");
        for (TilesHolder* holder : parked.GetComponentsInChildren<TilesHolder>(true))
        {
            // The list and the node's children are checked separately, since a late tile could be
            // attached to one without the other.
            EXPECT_TRUE(holder->tiles.empty());
            EXPECT_TRUE(holder->GetNode().GetComponentsInChildren<Tile>(true).empty());
        }
        EXPECT_EQ(receiver.GetNode().Parent(), &parked);
        if (c.giverKeeps.empty())
        {
            EXPECT_EQ(giver.GetNode().Parent(), &parked);
            EXPECT_EQ(g.Cell(giverCell).m_state, PlaneState::Empty);
        }
        else
        {
            ASSERT_EQ(g.Cell(giverCell).m_tilesHolder.Get(), &giver);
            std::vector<int> colours;
            for (const Ref<Tile>& tile : giver.tiles)
            {
                colours.push_back(tile->colorId);
            }
            EXPECT_EQ(colours, c.giverKeeps);
            EXPECT_EQ(giver.GetNode().GetComponentsInChildren<Tile>(true).size(), c.giverKeeps.size());
        }
        EXPECT_EQ(g.BoardStacks(), c.giverKeeps.empty() ? 0 : 1);
        EXPECT_EQ(g.scene.Find("TilesHolderPool")->ChildCount(), c.giverKeeps.empty() ? 0 : 1);
    }
}
