#include "ItemsFixture.h"
#include "Scripts/GameEvents.h"
#include "Scripts/SceneContract.h"
#include "Scripts/Tile.h"
#include "Scripts/TilesHolderChecker.h"
#include "Scripts/TipsManager.h"
#include "engine/Node.h"

#include <gtest/gtest.h>

using namespace tessera;
using tessera::testing::GameFixture;

namespace
{

// A level in play with its board cleared, so a test can lay out exactly the stacks it needs.
struct OpenBoard : GameFixture
{
    explicit OpenBoard(int level = 2) : GameFixture(1, LevelStore(level))
    {
        OpenLevel();
        driver.StepFrames(8);
        for (TilesHolder* holder : scene.Find("TilesHolderPool")->GetComponentsInChildren<TilesHolder>())
        {
            holder->ResetTilesHolder();
        }
        driver.StepFrames(1);
    }

    static std::shared_ptr<MemoryStore> LevelStore(int level)
    {
        auto store = std::make_shared<MemoryStore>();
        store->SetInt("Level", level);
        return store;
    }

    TilesHolder& Preplace(PlaneBase& cell, const TilesHolder::SpawnData& runs)
    {
        return tessera::testing::Preplace(*this, cell, runs);
    }
    TilesHolder& Land(PlaneBase& cell, const TilesHolder::SpawnData& runs)
    {
        return tessera::testing::Land(*this, cell, runs);
    }

    // A cell with at least `count` open neighbours, and those neighbours in the cell's order.
    std::pair<PlaneBase*, std::vector<PlaneBase*>> OpenCell(std::size_t count)
    {
        for (auto& plane : GameFixture::Board().m_planes)
        {
            std::vector<PlaneBase*> open;
            for (auto& n : plane->m_neibors)
            {
                if (n->m_state == PlaneState::Empty)
                {
                    open.push_back(n.Get());
                }
            }
            if (plane->m_state == PlaneState::Empty && open.size() == plane->m_neibors.size() && open.size() >= count)
            {
                return {plane.Get(), open};
            }
        }
        return {nullptr, {}};
    }

    TilesHolderChecker& Checker() const { return *scene.FindObjectOfType<TilesHolderChecker>(); }
};

} // namespace

// A stack of three tiles of colour 1 lands beside A (four of colour 1 on colour 2), B (colour 3) and
// C (five of colour 1): the whole resolution, to the frame at 60 frames per second.
TEST(Merge, TheTraceOfOneDrop)
{
    OpenBoard b;
    auto [cell, around] = b.OpenCell(3);
    ASSERT_NE(cell, nullptr);
    // A and C stand side by side with one top colour: a board no drop leaves.
    TilesHolder& a = b.Preplace(*around[0], {{3, 2}, {4, 1}});
    TilesHolder& blue = b.Preplace(*around[1], {{2, 3}});
    TilesHolder& c = b.Preplace(*around[2], {{5, 1}});
    TilesHolder& p = b.Land(*cell, {{3, 1}});
    PlaneBase& cCell = *around[2];
    (void)blue;

    // Frames count from the drop's frame, the drag's last.
    const long start = static_cast<long>(b.scene.GetTime().frameCount);
    auto at = [&](int frame) { b.driver.StepFrames(frame - static_cast<int>(b.scene.GetTime().frameCount - start)); };
    // 0 s: the checker is busy at once; A gives its four tiles, the first one already on its way; A turns to 2.
    EXPECT_TRUE(b.Checker().m_isCheckingTilesHolders);
    EXPECT_EQ(a.GetListSize(), 3);
    EXPECT_EQ(a.m_colorId, 2);
    EXPECT_EQ(p.GetListSize(), 4);
    at(9);
    EXPECT_EQ(p.GetListSize(), 7); // sent at 0, 0.05, 0.1 and 0.15 s
    at(23);
    EXPECT_EQ(c.GetListSize(), 5);
    at(24); // 0.4 s: B does not match; C gives everything and frees its cell at once
    EXPECT_EQ(c.GetListSize(), 0);
    EXPECT_EQ(cCell.m_state, PlaneState::Empty);
    EXPECT_TRUE(c.m_isDestorying);
    at(58);
    EXPECT_EQ(p.GetListSize(), 12);
    EXPECT_EQ(b.Checker().CurrentMatchedCount(), 0);
    at(59); // 0.85 s, a frame for P's check end, a frame for A's, then the burst pass's 0.1 s
    EXPECT_EQ(p.GetListSize(), 0);
    EXPECT_EQ(b.Checker().CurrentMatchedCount(), 1);
    at(65);
    EXPECT_TRUE(c.GetNode().ActiveSelf());
    at(66); // 1.1 s: C's last tile has stopped turning and C is parked
    EXPECT_FALSE(c.GetNode().ActiveSelf());
    at(118);
    EXPECT_EQ(b.Game().GetProgress().TargetValue(), 0);
    EXPECT_EQ(cell->m_state, PlaneState::Occupied);
    at(119); // 1.0 s after the burst: 12 credited and P retired
    EXPECT_EQ(b.Game().GetProgress().TargetValue(), 12);
    EXPECT_EQ(cell->m_state, PlaneState::Empty);
    at(131);
    EXPECT_TRUE(b.Checker().m_isCheckingTilesHolders);
    at(132); // the pass's 1.2 s wait and one frame: the board is stable
    EXPECT_FALSE(b.Checker().m_isCheckingTilesHolders);
}

TEST(Merge, ARunBurstsAtTenTilesAndNotAtNine)
{
    struct Case
    {
        TilesHolder::SpawnData runs;
        int tilesLeft;
        int amount;
    };
    const Case cases[] = {
        {{{3, 4}, {9, 0}}, 12, 0},  // twelve tiles, top run of nine: nothing
        {{{10, 0}}, 0, 10},         // ten of a colour burst entirely
        {{{3, 4}, {10, 0}}, 3, 10}, // the run goes, the three below stay
        {{{11, 0}}, 0, 11},
    };
    for (const Case& c : cases)
    {
        OpenBoard b;
        auto [cell, around] = b.OpenCell(1);
        TilesHolder& tall = b.Preplace(*cell, c.runs); // a run of ten or more that has not burst yet
        b.Land(*around[0], {{2, 8}});
        b.driver.RunSeconds(3.0f);
        EXPECT_EQ(b.Game().GetProgress().TargetValue(), static_cast<float>(c.amount));
        EXPECT_EQ(tall.GetNode().ActiveSelf() ? tall.GetListSize() : 0, c.tilesLeft);
        if (c.tilesLeft == 3)
        {
            EXPECT_EQ(tall.m_colorId, 4);
        }
    }
}

TEST(Merge, ThreeBurstsInOneResolutionAreOneComboOfRisingMultipliers)
{
    OpenBoard b(5); // target 130: room for 10 + 15 + 20
    auto [cell, around] = b.OpenCell(6);
    // Three full stacks around a lone one that matches nothing: one burst pass takes all three.
    b.Preplace(*around[0], {{10, 0}});
    b.Preplace(*around[2], {{10, 1}});
    b.Preplace(*around[4], {{10, 2}});
    TipsManager& tips = *b.scene.FindObjectOfType<TipsManager>();
    b.Land(*cell, {{2, 5}});
    b.driver.RunSeconds(0.2f);
    EXPECT_EQ(b.Checker().CurrentMatchedCount(), 1);
    EXPECT_FALSE(tips.m_comboImage->ActiveSelf());
    b.driver.RunSeconds(1.2f);
    EXPECT_EQ(b.Checker().CurrentMatchedCount(), 2);
    EXPECT_TRUE(tips.m_comboImage->ActiveSelf()); // from the second burst on
    EXPECT_EQ(b.Game().GetProgress().TargetValue(), 10);
    b.driver.RunSeconds(1.2f);
    EXPECT_EQ(b.Checker().CurrentMatchedCount(), 3);
    EXPECT_EQ(b.Game().GetProgress().TargetValue(), 25);
    b.driver.RunSeconds(1.2f);
    EXPECT_EQ(b.Game().GetProgress().TargetValue(), 45);
}

// What the game tells of the same combo: each burst with the multiplier and the amount it is credited with, and
// the banner for the second and third, each with its own burst's multiplier.
TEST(Merge, EachBurstOfAComboIsToldWithWhatItIsCredited)
{
    OpenBoard b(5);
    auto [cell, around] = b.OpenCell(6);
    b.Preplace(*around[0], {{10, 0}});
    b.Preplace(*around[2], {{10, 1}});
    TilesHolder& third = b.Preplace(*around[4], {{3, 4}, {10, 2}});
    std::vector<GameEvents::Burst> bursts;
    std::vector<GameEvents::ComboShown> combos;
    Subscription hearBursts = b.host.PlayEvents().burst.Subscribe([&](const auto& burst) { bursts.push_back(burst); });
    Subscription hearCombos =
        b.host.PlayEvents().comboShown.Subscribe([&](const auto& combo) { combos.push_back(combo); });
    b.Land(*cell, {{2, 5}});
    b.driver.RunSeconds(4.0f);

    ASSERT_EQ(bursts.size(), 3u);
    const float multipliers[] = {1.0f, 1.5f, 2.0f};
    int credited = 0;
    for (std::size_t i = 0; i < bursts.size(); ++i)
    {
        EXPECT_EQ(bursts[i].tiles, 10);
        EXPECT_EQ(bursts[i].multiplier, multipliers[i]);
        credited += bursts[i].amount;
    }
    EXPECT_EQ(credited, static_cast<int>(b.Game().GetProgress().TargetValue()));
    // The third run stood on three other tiles: it burst from above them.
    const Vec3 base = third.GetNode().WorldPosition();
    EXPECT_FLOAT_EQ(bursts[2].where.x, base.x);
    EXPECT_FLOAT_EQ(bursts[2].where.y, base.y + 8 * board::kTileSpacing);
    ASSERT_EQ(combos.size(), 2u);
    EXPECT_EQ(combos[0].multiplier, 1.5f);
    EXPECT_EQ(combos[1].multiplier, 2.0f);
    EXPECT_TRUE(combos[0].banner == b.scene.FindObjectOfType<TipsManager>()->m_comboImage);
}

TEST(Merge, AStackPlacedWhileTheCheckerIsBusyWaitsAndStartsANewCombo)
{
    OpenBoard b(5);
    auto [cell, around] = b.OpenCell(6);
    b.Preplace(*around[0], {{10, 0}});
    b.Land(*cell, {{2, 5}});
    // Right after the first drop, before its burst pass looks at the board (a drag would take longer): the late
    // stack stands as a pre-placed one and the checker is called as a landing calls it.
    TilesHolder& late = b.Preplace(*around[3], {{10, 3}});
    b.Checker().CheckOneTilesHolder(late);
    b.Checker().CheckOneTilesHolder(late); // queued once
    EXPECT_EQ(b.Checker().m_nextTilesHolderQueue.size(), 1u);
    // The running pass already sees the late stack (the snapshot takes every active stack): both burst in it,
    // the late one as the second of the combo.
    b.driver.RunSeconds(4.0f);
    EXPECT_EQ(b.Game().GetProgress().TargetValue(), 25);
    EXPECT_TRUE(b.Checker().m_nextTilesHolderQueue.empty());
    EXPECT_FALSE(b.Checker().m_isCheckingTilesHolders);
}

TEST(Merge, TheCreditThatReachesTheTargetStopsTheResolution)
{
    OpenBoard b(1); // target 30
    auto [cell, around] = b.OpenCell(6);
    b.Preplace(*around[0], {{20, 0}});
    b.Preplace(*around[2], {{10, 1}});
    TilesHolder& third = b.Preplace(*around[4], {{10, 2}});
    b.Land(*cell, {{2, 5}});
    b.driver.RunSeconds(1.3f);
    EXPECT_EQ(b.Game().GetProgress().TargetValue(), 20);
    b.driver.RunSeconds(1.3f); // 20 + 15 reaches 30: the checker is reset before the third stack's turn
    EXPECT_EQ(b.Game().GetProgress().TargetValue(), 30);
    EXPECT_FALSE(b.Checker().m_isCheckingTilesHolders);
    b.driver.RunSeconds(2.0f);
    EXPECT_EQ(third.GetListSize(), 10);
    EXPECT_TRUE(b.Game().IsWon());
    EXPECT_FALSE(b.Game().retryPanel->ActiveSelf());
}
