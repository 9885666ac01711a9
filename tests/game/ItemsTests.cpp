#include "ItemsFixture.h"
#include "Scripts/TileController.h"
#include "Scripts/TipsManager.h"
#include "engine/Physics.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace tessera;
using tessera::testing::ItemsGame;
using tessera::testing::StoreWith;

namespace
{

struct Stack
{
    int cell;
    TilesHolder::SpawnData runs;
};

struct ExchangeCase
{
    const char* name;
    std::vector<Stack> stacks;
    bool exchanged;
    std::map<int, int> endCells; // stack index -> cell index, for every stack that changes cells
    std::set<int> animated;      // stack indices that travel
};

// Cell neighbours on the board, in neighbour order: 0: 1 4 5; 11: 5 6 10 12 16 17; 20: 15 16 21; 23: 18 19 22.
const ExchangeCase kExchangeCases[] = {
    {"a single stack", {{11, {{5, 1}}}}, false, {}, {}},
    {"every top colour different", {{11, {{5, 1}}}, {12, {{3, 2}}}, {0, {{2, 3}}}}, false, {}, {}},
    // Colour 1: A (5 on cell 11) and B (3 on cell 0). A's first occupied neighbour, cell 6, holds D (colour 2):
    // B takes cell 6 and D takes cell 0. Handled: 1, then 2 once for E beside cell 0. Colour 2 is then skipped.
    {"B joins A at A's first occupied neighbour",
     {{11, {{5, 1}}}, {0, {{3, 1}}}, {6, {{2, 2}}}, {1, {{1, 2}}}},
     true,
     {{1, 6}, {2, 0}},
     {1, 2}},
    // As above, and a pair of colour 3 that could be brought together too: handled is 1 and 2, so colour 3 is
    // visited and H takes cell 21 beside G.
    {"two handled colours let the walk go on",
     {{11, {{5, 1}}}, {0, {{3, 1}}}, {6, {{2, 2}}}, {1, {{1, 2}}}, {20, {{4, 3}}}, {23, {{2, 3}}}, {21, {{1, 4}}}},
     true,
     {{1, 6}, {2, 0}, {5, 21}, {6, 23}},
     {1, 2, 5, 6}},
    // One more colour-2 stack beside cell 0 records colour 2 twice: three handled colours end the walk.
    {"more than two handled colours end the walk",
     {{11, {{5, 1}}},
      {0, {{3, 1}}},
      {6, {{2, 2}}},
      {1, {{1, 2}}},
      {20, {{4, 3}}},
      {23, {{2, 3}}},
      {21, {{1, 4}}},
      {4, {{1, 2}}}},
     true,
     {{1, 6}, {2, 0}},
     {1, 2}},
    // Colour 2's longest run (5) beats colour 0's (3) although colour 0 comes first on the board; colour 2's swap
    // records 2, 6, 6 and the walk ends before colour 0.
    {"colours go by their longest top run",
     {{11, {{3, 0}}},
      {0, {{2, 0}}},
      {6, {{1, 5}}},
      {20, {{5, 2}}},
      {23, {{1, 2}}},
      {21, {{1, 6}}},
      {18, {{1, 6}}},
      {19, {{1, 6}}}},
     true,
     {{4, 21}, {5, 23}},
     {4, 5}},
    // With equal longest runs the colour met first in board order (colour 0, on cell 0) goes first.
    {"equal longest runs keep board order",
     {{11, {{3, 0}}},
      {0, {{2, 0}}},
      {6, {{1, 5}}},
      {20, {{3, 2}}},
      {23, {{1, 2}}},
      {21, {{1, 6}}},
      {18, {{1, 6}}},
      {19, {{1, 6}}}},
     true,
     {{1, 6}, {2, 0}, {4, 21}, {5, 23}},
     {1, 2, 4, 5}},
    // A has no occupied neighbour; B's first occupied neighbour (cell 1, colour 3) takes A, its stack goes to cell 11.
    {"the second try moves A beside B",
     {{11, {{5, 1}}}, {0, {{3, 1}}}, {1, {{2, 3}}}},
     true,
     {{0, 1}, {2, 11}},
     {0, 2}},
    // D is moved by the first swap (to cell 0) and again by the second (to cell 22): it travels once, to cell 22.
    {"a stack in two swaps travels once to its last cell",
     {{11, {{5, 1}}}, {0, {{3, 1}}}, {6, {{2, 2}}}, {23, {{1, 2}}}, {22, {{1, 4}}}},
     true,
     {{1, 6}, {2, 22}, {4, 0}},
     {1, 2, 4}},
};

float Height(const TilesHolder& holder)
{
    return holder.GetNode().WorldPosition().y;
}

} // namespace

TEST(Exchange, SelectsTheSwapsByColourAndAnimatesEveryMovedStackToItsNewCell)
{
    for (const ExchangeCase& c : kExchangeCases)
    {
        SCOPED_TRACE(c.name);
        ItemsGame g(StoreWith({{"Level", 2}, {"ItemExchangeNum", 1}}), false);
        g.ClearBoard();
        std::vector<TilesHolder*> stacks;
        for (const Stack& s : c.stacks)
        {
            stacks.push_back(&g.Preplace(s.cell, s.runs));
        }
        ASSERT_EQ(g.Board().ExchangeTileHolders(6), c.exchanged);
        for (std::size_t i = 0; i < stacks.size(); ++i)
        {
            int cell = c.endCells.count(static_cast<int>(i)) ? c.endCells.at(static_cast<int>(i)) : c.stacks[i].cell;
            EXPECT_EQ(g.Cell(cell).m_tilesHolder.Get(), stacks[i]) << "stack " << i;
            EXPECT_EQ(stacks[i]->groundTile.Get(), &g.Cell(cell).GetNode()) << "stack " << i;
            EXPECT_EQ(g.Cell(cell).m_state, PlaneState::Occupied);
        }
        g.driver.RunSeconds(0.5f);
        for (std::size_t i = 0; i < stacks.size(); ++i)
        {
            float expected = c.animated.count(static_cast<int>(i)) ? PlaneManager::kExchangeLiftHeight : 0.25f;
            EXPECT_NEAR(Height(*stacks[i]), expected, 1e-3f) << "stack " << i;
        }
        // After the second leg every travelling stack hangs over its new cell.
        g.driver.RunSeconds(0.5f);
        for (std::size_t i = 0; i < stacks.size(); ++i)
        {
            Vec3 at = stacks[i]->GetNode().WorldPosition();
            Vec3 cell = stacks[i]->groundTile->WorldPosition();
            float height = c.animated.count(static_cast<int>(i)) ? PlaneManager::kExchangeLiftHeight : 0.25f;
            EXPECT_NEAR(Distance(at, {cell.x, height, cell.z}), 0, 1e-3f) << "stack " << i;
        }
    }
}

TEST(Exchange, TheButtonLocksItemsAndTrayForThreeHalfSecondLegsThenCountsTheItemAndResolves)
{
    ItemsGame g(StoreWith({{"Level", 2}, {"ItemExchangeNum", 1}}), false);
    g.ClearBoard();
    TilesHolder& a = g.Land(11, {{5, 1}});
    TilesHolder& b = g.Land(0, {{3, 1}});
    TilesHolder& d = g.Land(6, {{2, 2}});
    g.WaitForRest();
    GameManager& game = g.Game();
    Vec3 from = b.GetNode().WorldPosition();
    Vec3 to = g.Cell(6).GetNode().WorldPosition();
    const Button* items[] = {game.m_removeButton.Get(), game.m_exchangeButton.Get(), game.m_respawnButton.Get()};
    std::map<const Image*, Color> look;
    for (const Button* button : items)
    {
        for (Image* image : button->GetNode().GetComponentsInChildren<Image>())
        {
            look[image] = image->color;
        }
    }

    const double pressedAt = g.scene.GetTime().time;
    g.Press(*game.m_exchangeButton);
    // Half-bright: every image keeps its own colour at half its brightness.
    for (const Button* button : items)
    {
        EXPECT_FALSE(button->Enabled());
    }
    for (const auto& [image, colour] : look)
    {
        EXPECT_FLOAT_EQ(image->color.r, colour.r * 0.5f);
        EXPECT_FLOAT_EQ(image->color.b, colour.b * 0.5f);
        EXPECT_FLOAT_EQ(image->color.a, colour.a);
    }
    for (auto& holder : g.Tray().tilesHolders)
    {
        for (Collider* collider : holder->GetNode().GetComponents<Collider>())
        {
            EXPECT_FALSE(collider->Enabled());
        }
    }
    // Item presses are ignored while the stacks travel (the press takes two frames).
    g.Press(*game.m_removeButton);
    EXPECT_FALSE(game.IsRemovePickActive());

    // Leg one lifts in place, leg two carries the stack over at height 3, leg three lowers it. Each is stepped
    // until the stack gets there (at most a few seconds), whatever the easing along the way.
    constexpr float kLegSecondsCap = 5.0f;
    ASSERT_TRUE(
        g.driver.RunUntil([&] { return std::abs(b.GetNode().WorldPosition().y - 3.0f) < 1e-3f; }, kLegSecondsCap));
    EXPECT_NEAR(b.GetNode().WorldPosition().x, from.x, 1e-4f);
    ASSERT_TRUE(g.driver.RunUntil(
        [&]
        {
            const Vec3 at = b.GetNode().WorldPosition();
            return std::abs(at.x - to.x) < 1e-4f && std::abs(at.z - to.z) < 1e-4f;
        },
        kLegSecondsCap));
    EXPECT_NEAR(b.GetNode().WorldPosition().y, 3.0f, 1e-3f);
    EXPECT_NEAR(d.GetNode().WorldPosition().y, 3.0f, 1e-3f);
    EXPECT_NEAR(a.GetNode().WorldPosition().y, 0.25f, 1e-4f);
    // While the stacks come down, the item is not counted yet and nothing unlocks.
    bool cameDown = false;
    bool lockedWhileLowering = true;
    ASSERT_TRUE(g.driver.RunUntil(
        [&]
        {
            if (game.ItemExchangeNum() == 0)
            {
                return true;
            }
            cameDown |= b.GetNode().WorldPosition().y < 3.0f - 1e-3f;
            lockedWhileLowering &= !game.m_exchangeButton->Enabled() && !g.Checker().m_isCheckingTilesHolders;
            return false;
        },
        kLegSecondsCap));
    EXPECT_TRUE(cameDown);
    EXPECT_TRUE(lockedWhileLowering);
    // Three half-second legs, give or take the frames a press and a leg's end take.
    EXPECT_NEAR(g.scene.GetTime().time - pressedAt, 1.5, 0.1);

    EXPECT_NEAR(b.GetNode().WorldPosition().y, 0.25f, 1e-4f);
    EXPECT_EQ(game.ItemExchangeNum(), 0);
    for (const Button* button : items)
    {
        EXPECT_TRUE(button->Enabled());
    }
    for (const auto& [image, colour] : look)
    {
        EXPECT_EQ(image->color, colour);
    }
    for (auto& holder : g.Tray().tilesHolders)
    {
        for (Collider* collider : holder->GetNode().GetComponents<Collider>())
        {
            EXPECT_TRUE(collider->Enabled());
        }
    }
    // B now stands beside A: the merge checker resolves the moved stacks and colour 1 comes together.
    EXPECT_TRUE(g.Checker().m_isCheckingTilesHolders);
    g.driver.RunSeconds(4.0f);
    EXPECT_EQ(b.CheckMatchedTileNum(1), 8);
    EXPECT_EQ(a.GetListSize(), 0);
}

TEST(Exchange, AnExchangeCutShortByAResetLeavesNoButtonOrTrayStackSwitchedOff)
{
    ItemsGame g(StoreWith({{"Level", 2}, {"ItemExchangeNum", 1}}), false);
    g.ClearBoard();
    g.Land(11, {{5, 1}});
    g.Land(0, {{3, 1}});
    g.Land(6, {{2, 2}});
    g.WaitForRest();
    std::vector<Ref<TilesHolder>> tray = g.Tray().tilesHolders;
    g.Press(*g.Game().m_exchangeButton);
    ASSERT_FALSE(g.Game().m_exchangeButton->Enabled());
    g.Game().Reload();
    g.OpenLevel();
    g.driver.RunSeconds(1.0f);
    EXPECT_TRUE(g.Game().m_exchangeButton->Enabled());
    EXPECT_FALSE(g.Game().m_removeTip->ActiveSelf());
    EXPECT_EQ(g.Game().ItemExchangeNum(), 1);
    // The retired tray stacks are dealt again: each of them can be dropped once more.
    for (const Ref<TilesHolder>& holder : tray)
    {
        for (Collider* collider : holder->GetNode().GetComponents<Collider>())
        {
            EXPECT_TRUE(collider->Enabled());
        }
    }
    TilesHolder& stack = *g.Tray().tilesHolders.front();
    int target = g.EmptyCells().front();
    g.Drag(stack, g.Cell(target));
    EXPECT_EQ(g.Cell(target).m_tilesHolder.Get(), &stack);
}

TEST(Exchange, APressWhileTheBoardIsResolvingDoesNothingAndLeavesTheTipsCountdownStopped)
{
    ItemsGame g(StoreWith({{"Level", 2}, {"ItemExchangeNum", 1}}), false);
    g.ClearBoard();
    g.Land(12, {{3, 1}});
    g.Land(0, {{4, 2}});
    g.Land(23, {{4, 2}});
    g.Land(11, {{2, 1}});
    ASSERT_TRUE(g.Checker().m_isCheckingTilesHolders);
    TipsManager& tips = *g.scene.FindObjectOfType<TipsManager>();
    g.Press(*g.Game().m_exchangeButton);
    EXPECT_EQ(g.Game().ItemExchangeNum(), 1);
    EXPECT_TRUE(g.Game().m_exchangeButton->Enabled());
    EXPECT_FALSE(tips.m_countdownCoroutine.IsRunning());
    g.driver.RunSeconds(0.5f);
    EXPECT_NEAR(Height(*g.Cell(0).m_tilesHolder), 0.25f, 1e-4f);
}

TEST(Exchange, WithNothingToExchangeTheCountStaysAndTheButtonsStayOn)
{
    ItemsGame g(StoreWith({{"Level", 2}, {"ItemExchangeNum", 2}}), false);
    g.ClearBoard();
    g.Land(11, {{5, 1}});
    g.Land(0, {{3, 2}});
    g.WaitForRest();
    g.Press(*g.Game().m_exchangeButton);
    g.driver.RunSeconds(2.0f);
    EXPECT_EQ(g.Game().ItemExchangeNum(), 2);
    EXPECT_TRUE(g.Game().m_removeButton->Enabled());
}

TEST(BoardQueries, ColoursWithAnEmptyNeighbourComeOnceInBoardOrderAndLockedCellsDoNotCount)
{
    ItemsGame g(StoreWith({{"Level", 2}}), false);
    g.ClearBoard();
    EXPECT_TRUE(g.Board().GetColorsWithEmptyNeibor().empty());

    // Every cell but 23 holds a stack; cell 23 is locked, so no stack has room beside it.
    for (int cell = 0; cell < 23; ++cell)
    {
        g.Preplace(cell, {{1, cell % 4}});
    }
    g.Board().LockGroundCell(g.Cell(23), 1);
    EXPECT_TRUE(g.Board().GetColorsWithEmptyNeibor().empty());

    // Opening cell 23 gives room to cells 18 (colour 2), 19 (3) and 22 (2): colours 2 and 3, each once.
    g.Board().UnlockGroundCell(&g.Cell(23).GetNode());
    ASSERT_EQ(g.Cell(23).m_state, PlaneState::Empty);
    EXPECT_EQ(g.Board().GetColorsWithEmptyNeibor(), (std::vector<int>{2, 3}));
}

TEST(Respawn, WithAnItemTheTrayIsReplacedAtOnceBySingleColouredStacksThatFitTheBoard)
{
    ItemsGame g(StoreWith({{"Level", 2}, {"ItemRespawnNum", 1}}), false);
    g.ClearBoard();
    g.Land(0, {{4, 3}});
    g.Land(23, {{2, 1}, {3, 5}});
    g.WaitForRest();
    std::vector<TilesHolder*> before;
    for (auto& holder : g.Tray().tilesHolders)
    {
        before.push_back(holder.Get());
    }
    GameManager& game = g.Game();
    g.Press(*game.m_respawnButton);
    ASSERT_EQ(g.Tray().tilesHolders.size(), 3u);
    std::set<int> colours;
    for (auto& holder : g.Tray().tilesHolders)
    {
        EXPECT_GE(holder->GetListSize(), 3);
        EXPECT_LE(holder->GetListSize(), 6);
        EXPECT_EQ(holder->CheckMatchedTileNum(holder->m_colorId), holder->GetListSize());
        colours.insert(holder->m_colorId);
    }
    EXPECT_EQ(colours, (std::set<int>{3, 5}));
    for (TilesHolder* old : before)
    {
        EXPECT_FALSE(old->GetNode().ActiveSelf());
    }
    EXPECT_EQ(game.ItemRespawnNum(), 0);
    EXPECT_FALSE(game.m_respawnText->GetNode().ActiveSelf());
    EXPECT_TRUE(game.m_respawnButton->GetNode().FindChild("Video")->ActiveSelf());
}

TEST(Respawn, OnABoardWithNoStackAnOrdinaryTrayIsDealtSoPlayCanGoOn)
{
    ItemsGame g(StoreWith({{"Level", 2}, {"ItemRespawnNum", 1}}), false);
    g.ClearBoard();
    g.Press(*g.Game().m_respawnButton);
    g.driver.StepFrames(4);
    EXPECT_EQ(g.Tray().tilesHolders.size(), 3u);
    EXPECT_EQ(g.Game().ItemRespawnNum(), 0);
    g.driver.RunSeconds(0.6f);
    for (auto& holder : g.Tray().tilesHolders)
    {
        EXPECT_NE(holder->GetNode().GetComponent<TileController>(), nullptr);
    }
}

TEST(Items, AtCountZeroWithoutAnAdvertisementNothingChanges)
{
    ItemsGame g(StoreWith({{"Level", 2}}), false);
    GameManager& game = g.Game();
    std::vector<TilesHolder*> tray;
    for (auto& holder : g.Tray().tilesHolders)
    {
        tray.push_back(holder.Get());
    }
    int stacks = g.BoardStacks();
    for (Button* button : {game.m_removeButton.Get(), game.m_exchangeButton.Get(), game.m_respawnButton.Get()})
    {
        g.Press(*button);
        g.Press(*button);
    }
    g.driver.RunSeconds(2.0f);
    EXPECT_EQ(game.ItemRemoveNum() + game.ItemExchangeNum() + game.ItemRespawnNum(), 0);
    EXPECT_FALSE(game.IsRemovePickActive());
    EXPECT_EQ(g.BoardStacks(), stacks);
    ASSERT_EQ(g.Tray().tilesHolders.size(), tray.size());
    for (std::size_t i = 0; i < tray.size(); ++i)
    {
        EXPECT_EQ(g.Tray().tilesHolders[i].Get(), tray[i]);
    }
}

TEST(Items, AtCountZeroARewardedAdvertisementGrantsOneItemWithoutUsingIt)
{
    ItemsGame g;
    GameManager& game = g.Game();
    int stacks = g.BoardStacks();
    g.Press(*game.m_removeButton);
    EXPECT_EQ(game.ItemRemoveNum(), 1);
    EXPECT_FALSE(game.IsRemovePickActive());
    EXPECT_EQ(game.m_removeText->text, "1");
    EXPECT_TRUE(game.m_removeText->GetNode().ActiveSelf());
    EXPECT_FALSE(game.m_removeButton->GetNode().FindChild("Video")->ActiveSelf());
    g.driver.StepFrames(1); // the next rewarded advertisement loads
    g.Press(*game.m_exchangeButton);
    g.driver.StepFrames(1);
    g.Press(*game.m_respawnButton);
    EXPECT_EQ(game.ItemExchangeNum(), 1);
    EXPECT_EQ(game.ItemRespawnNum(), 1);
    EXPECT_EQ(g.BoardStacks(), stacks);
    EXPECT_EQ(g.store->GetInt("ItemRemoveNum"), 1);
}

namespace
{

struct RemovalCase
{
    const char* name;
    std::vector<int> neighbours; // occupied cells around cell 11
    int removed;                 // stacks gone, the chosen one included
};

} // namespace

TEST(Remove, ThePickedStackGoesWithAllItsOccupiedNeighboursUpToTwoOfThem)
{
    const RemovalCase cases[] = {
        {"no occupied neighbour", {}, 1},
        {"one neighbour", {6}, 2},
        {"two neighbours", {5, 17}, 3},
        {"three neighbours", {5, 10, 16}, 3},
        {"all six neighbours", {5, 6, 10, 12, 16, 17}, 3},
    };
    for (const RemovalCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ItemsGame g(StoreWith({{"Level", 2}, {"ItemRemoveNum", 2}}), false);
        g.ClearBoard();
        TilesHolder& picked = g.Land(11, {{3, 1}});
        g.WaitForRest();
        // Neighbours of one colour side by side: a board no drop leaves.
        std::vector<TilesHolder*> around;
        for (int cell : c.neighbours)
        {
            around.push_back(&g.Preplace(cell, {{2, 4}}));
        }
        TilesHolder& far = g.Preplace(0, {{2, 4}});
        GameManager& game = g.Game();

        g.Press(*game.m_removeButton);
        EXPECT_TRUE(game.IsRemovePickActive());
        EXPECT_TRUE(game.m_removeTip->ActiveSelf());
        EXPECT_FALSE(game.m_respawnButton->Enabled());
        g.Tap(picked);
        EXPECT_FALSE(game.IsRemovePickActive());
        EXPECT_FALSE(game.m_removeTip->ActiveSelf());
        EXPECT_TRUE(game.m_respawnButton->Enabled());
        EXPECT_EQ(game.ItemRemoveNum(), 1);
        EXPECT_EQ(g.Cell(11).m_state, PlaneState::Empty);
        int gone = 1;
        for (int cell : c.neighbours)
        {
            gone += g.Cell(cell).m_state == PlaneState::Empty ? 1 : 0;
        }
        EXPECT_EQ(gone, c.removed);
        EXPECT_EQ(g.Cell(0).m_tilesHolder.Get(), &far);
        g.driver.RunSeconds(1.5f);
        EXPECT_EQ(g.BoardStacks(), static_cast<int>(c.neighbours.size()) + 2 - c.removed);
        EXPECT_EQ(game.slider->value, 0);
        EXPECT_FALSE(g.Checker().m_isCheckingTilesHolders);
    }
}

TEST(Remove, LockedAndEmptyNeighboursAreUntouchedAndAStackSwitchedOffIsNotRemoved)
{
    ItemsGame g(StoreWith({{"Level", 2}, {"ItemRemoveNum", 1}}), false);
    g.ClearBoard();
    TilesHolder& picked = g.Land(11, {{3, 1}});
    g.Board().LockGroundCell(g.Cell(16), 1);
    TilesHolder& off = g.Land(6, {{2, 4}});
    g.WaitForRest();
    off.SetEnabled(false);
    g.Press(*g.Game().m_removeButton);
    g.Tap(picked);
    EXPECT_EQ(g.Cell(11).m_state, PlaneState::Empty);
    EXPECT_EQ(g.Cell(16).m_state, PlaneState::Locked);
    EXPECT_EQ(g.Cell(6).m_tilesHolder.Get(), &off);
    EXPECT_EQ(off.GetListSize(), 2);
}

TEST(Remove, APickThatHitsNoBoardStackEndsThePickWithTheCountKept)
{
    ItemsGame g(StoreWith({{"Level", 2}, {"ItemRemoveNum", 1}}), false);
    GameManager& game = g.Game();
    int stacks = g.BoardStacks();
    g.Press(*game.m_removeButton);
    ASSERT_TRUE(game.IsRemovePickActive());
    g.Tap(*g.Tray().tilesHolders.front());
    EXPECT_FALSE(game.IsRemovePickActive());
    EXPECT_EQ(game.ItemRemoveNum(), 1);
    EXPECT_EQ(g.BoardStacks(), stacks);
    EXPECT_TRUE(game.m_removeButton->Enabled());
}

TEST(Remove, WithNoStackOnTheBoardThePressArmsNothing)
{
    ItemsGame g(StoreWith({{"Level", 2}, {"ItemRemoveNum", 1}}), false);
    g.ClearBoard();
    g.Press(*g.Game().m_removeButton);
    EXPECT_FALSE(g.Game().IsRemovePickActive());
    EXPECT_TRUE(g.Game().m_exchangeButton->Enabled());
    EXPECT_EQ(g.Game().ItemRemoveNum(), 1);
}
