#include "GameFixture.h"
#include "Scripts/Tile.h"
#include "Scripts/TilesPoolManager.h"
#include "Scripts/TipsManager.h"
#include "engine/Node.h"

#include <gtest/gtest.h>
#include <set>

using namespace tessera;
using tessera::testing::GameFixture;

TEST(Tips, AnIdlePlayerSeesATipEveryCountdownAndNeverTheLockedCellTipWithoutLocks)
{
    GameFixture f; // level 1 has no locked cells
    f.OpenLevel();
    TipsManager& tips = *f.scene.FindObjectOfType<TipsManager>();
    ASSERT_GE(tips.tips.size(), 2u);
    auto shown = [&tips]() -> int
    {
        for (std::size_t i = 0; i < tips.tips.size(); ++i)
        {
            if (tips.tips[i]->ActiveSelf())
            {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    f.driver.RunSeconds(tips.countdownDuration - 0.1f);
    EXPECT_EQ(shown(), -1);
    std::set<int> seen;
    for (int cycle = 0; cycle < 12; ++cycle)
    {
        ASSERT_TRUE(f.driver.RunUntil([&] { return shown() >= 0; }, tips.countdownDuration + 1)) << cycle;
        seen.insert(shown());
        f.driver.RunSeconds(tips.tipDisplayDuration - 0.1f);
        EXPECT_GE(shown(), 0);
        f.driver.RunSeconds(0.2f);
        EXPECT_EQ(shown(), -1);
    }
    EXPECT_EQ(seen.count(static_cast<int>(tips.tips.size()) - 1), 0u);
    EXPECT_GE(seen.size(), 2u);
}

TEST(Tips, PausingFreezesTheCountdownAndResetHidesEverything)
{
    GameFixture f;
    f.OpenLevel();
    TipsManager& tips = *f.scene.FindObjectOfType<TipsManager>();
    f.Game().onSettingsButtonClicked();
    f.driver.RunSeconds(tips.countdownDuration * 2);
    for (auto& tip : tips.tips)
    {
        EXPECT_FALSE(tip->ActiveSelf());
    }
    f.Game().onCloseSettingsButtonClicked();
    tips.ShowComboImage(1);
    f.driver.RunSeconds(0.6f);
    tips.ShowComboImage(2); // a second combo keeps the image up until a second after it
    f.driver.RunSeconds(0.8f);
    EXPECT_TRUE(tips.m_comboImage->ActiveSelf());
    f.driver.RunSeconds(0.3f);
    EXPECT_FALSE(tips.m_comboImage->ActiveSelf());
    tips.ShowOneEmptyTileTip();
    tips.ResetTips();
    EXPECT_FALSE(tips.m_oneEmptyTileTip->ActiveSelf());
    f.driver.RunSeconds(tips.countdownDuration + 1);
    for (auto& tip : tips.tips)
    {
        EXPECT_FALSE(tip->ActiveSelf()); // no countdown runs until the next StartTimer
    }
}

TEST(TilePool, TilesHandedInAreFiledAfterASecondOnePerFrameInOrder)
{
    GameFixture f;
    f.OpenLevel();
    auto& pool = *f.scene.Find("TilesPool")->GetComponent<TilesPoolManager>();
    EXPECT_EQ(pool.GetTile(0), nullptr);            // the game itself never hands tiles in
    TilesHolder& stack = *f.Tray().tilesHolders[0]; // five tiles of colour 0
    std::vector<Tile*> tiles;
    for (int i = 0; i < 3; ++i)
    {
        tiles.push_back(stack.tiles[static_cast<std::size_t>(i)].Get());
        pool.AddTile(*tiles.back());
    }
    pool.AddTile(*tiles[0]); // twice in one frame: queued once
    EXPECT_EQ(pool.m_tilesToAdd.size(), 3u);
    EXPECT_EQ(tiles[0]->GetNode().Parent(), &pool.GetNode());
    // The next frame takes them into a batch; its second of waiting ends 60 frames later.
    f.driver.StepFrames(61);
    EXPECT_EQ(pool.GetTile(0), nullptr);
    f.driver.StepFrames(1);
    EXPECT_EQ(pool.m_tilesDict[0].size(), 1u);
    f.driver.StepFrames(2);
    ASSERT_EQ(pool.m_tilesDict[0].size(), 3u);
    for (Tile* tile : tiles)
    {
        EXPECT_EQ(pool.GetTile(0), tile);
    }
    EXPECT_EQ(pool.GetTile(0), nullptr);
}
