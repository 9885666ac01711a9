/*
 * Plays whole levels through GameFixture, from the opening banner to a win, a reload or an erased
 * store. A test that needs a certain level writes it to a MemoryStore before building the fixture,
 * because the game takes its level from the store as it starts. Time moves only when the driver
 * steps it, so each test opens the level, acts through GameManager or a clicked button, steps long
 * enough for fills and waits to end, and then reads labels, panels, the store and the recorded
 * events.
 */
#include "GameFixture.h"
#include "Scripts/TilesHolderChecker.h"
#include "Scripts/TipsManager.h"
#include "engine/ui/Ui.h"

#include <gtest/gtest.h>

using namespace tessera;
using tessera::testing::GameFixture;

TEST(LevelFlow, FirstRunOpensLevelOneWithItsBannerThenTheGuidedStartAfterOnePointFiveSeconds)
{
    GameFixture f;
    f.driver.StepFrames(1);
    GameManager& game = f.Game();
    EXPECT_EQ(game.levelText->text, "Level 1");
    auto* banner = game.targetInfoPanel->GetComponent<TargetInfoPanel>();
    EXPECT_EQ(banner->targetInfoText->text, "30");
    EXPECT_EQ(f.BoardStacks(), 0);
    EXPECT_TRUE(f.Tray().tilesHolders.empty());
    EXPECT_EQ(game.TotalGold(), 0);

    // The two runs stand on either side of the 1.5 second banner: 1.4 seconds is still short of
    // it, 1.6 is past it.
    f.driver.RunSeconds(1.4f);
    EXPECT_EQ(f.BoardStacks(), 0); // still behind the banner
    f.driver.RunSeconds(0.2f);
    ASSERT_EQ(f.BoardStacks(), 1);
    TilesHolder& first = *f.Cell(11).m_tilesHolder;
    EXPECT_EQ(first.GetListSize(), 5);
    EXPECT_EQ(first.m_colorId, 0);
    EXPECT_EQ(f.Tray().tilesHolders.size(), 3u);
    EXPECT_TRUE(game.guidePanel->ActiveSelf());
    EXPECT_EQ(f.events.events, (std::vector<std::string>{"1"}));
}

TEST(LevelFlow, AStoredLevelFiveOpensWithSevenPreplacedStacksAndAFreshTray)
{
    auto store = std::make_shared<MemoryStore>();
    store->SetInt("Level", 5);
    GameFixture f(3, store);
    f.driver.StepFrames(1);
    EXPECT_EQ(f.Game().levelText->text, "Level 5");
    EXPECT_EQ(f.Game().targetInfoPanel->GetComponent<TargetInfoPanel>()->targetInfoText->text, "130");
    f.OpenLevel();
    f.driver.StepFrames(8);
    EXPECT_EQ(f.BoardStacks(), 7);
    EXPECT_EQ(f.Tray().tilesHolders.size(), 3u);
    EXPECT_FALSE(f.Game().guidePanel->ActiveSelf());
    for (auto& plane : f.Board().m_planes)
    {
        // Cells that are not occupied are skipped, since only an occupied one has a stack whose
        // colour can be compared.
        if (plane->m_state != PlaneState::Occupied)
        {
            continue;
        }
        for (auto& neighbour : plane->m_neibors)
        {
            if (neighbour->m_state == PlaneState::Occupied)
            {
                EXPECT_NE(plane->m_tilesHolder->m_colorId, neighbour->m_tilesHolder->m_colorId);
            }
        }
    }
}

TEST(LevelFlow, TargetsFollowTheLevelTable)
{
    GameFixture f;
    // From level 4 to 20 the listed targets rise by 10 a level (120, 130, 280), and from there by
    // 5: level 30 gives 280 + 10 * 5 = 330 and level 100 gives 280 + 80 * 5 = 680. At the largest
    // int that sum would overflow, so the target stays at the largest int.
    const std::pair<int, int> cases[] = {{1, 30},   {4, 120},  {5, 130},   {20, 280},
                                         {21, 285}, {30, 330}, {100, 680}, {2147483647, 2147483647}};
    for (auto [level, target] : cases)
    {
        EXPECT_EQ(f.Game().CalculateDifficulty(level), target) << level;
    }
}

TEST(LevelFlow, BackgroundColourChangesEveryFiveLevelsAndWrapsAround)
{
    // The band is (level - 1) / 5, wrapped over five colours: level 5 gives 0, level 6 gives 1,
    // and level 26 gives 5, which wraps to 0.
    for (auto [level, band] : std::vector<std::pair<int, int>>{{1, 0}, {5, 0}, {6, 1}, {26, 0}})
    {
        auto store = std::make_shared<MemoryStore>();
        store->SetInt("Level", level);
        GameFixture f(1, store);
        f.driver.StepFrames(1);
        EXPECT_EQ(f.Game().bgMat->color, f.data.bgColors[static_cast<std::size_t>(band)]) << level;
    }
}

TEST(LevelFlow, TheBannerRunsOnRealTimeWhileTheGameIsPaused)
{
    GameFixture f;
    f.driver.StepFrames(1);
    // With the time scale at 0 a wait on scaled time would never end, so the level can open only
    // if the banner counts real time. Opening it also has to lift the pause and restore the scale.
    f.scene.GetTime().timeScale = 0;
    f.Game().m_isGamePaused = true;
    f.OpenLevel();
    EXPECT_EQ(f.BoardStacks(), 1);
    EXPECT_FALSE(f.Game().m_isGamePaused);
    EXPECT_EQ(f.scene.GetTime().timeScale, 1);
}

TEST(LevelFlow, ReloadRetiresEveryStackAndOpensTheSameLevelAgain)
{
    auto store = std::make_shared<MemoryStore>();
    store->SetInt("Level", 3);
    GameFixture f(5, store);
    f.OpenLevel();
    f.driver.StepFrames(8);
    ASSERT_EQ(f.BoardStacks(), 7);
    f.Game().IncreaseLevelSlider(10);
    f.driver.StepFrames(5);
    f.Game().Reload();
    // No frame is stepped between Reload and these checks, so the board, tray, slider and pool
    // must all be cleared within the call itself.
    EXPECT_EQ(f.BoardStacks(), 0);
    EXPECT_TRUE(f.Tray().tilesHolders.empty());
    EXPECT_EQ(f.Game().slider->value, 0);
    EXPECT_EQ(f.scene.Find("TilesHolderPool")->ChildCount(), 0);
    f.OpenLevel();
    f.driver.StepFrames(8);
    EXPECT_EQ(f.BoardStacks(), 7);
    EXPECT_EQ(f.Game().levelText->text, "Level 3");
}

TEST(LevelFlow, ACreditPastTheTargetFillsOnlyToItAndWinsOnce)
{
    GameFixture f;
    f.OpenLevel();
    // Level 1 has a target of 30, so 20 of this credit is surplus: the slider stops at 30 and the
    // reward reads x30, not x50.
    f.Game().IncreaseLevelSlider(50);
    f.driver.RunSeconds(1.0f);
    GameManager& game = f.Game();
    EXPECT_EQ(game.slider->value, 30);
    EXPECT_TRUE(game.IsWon());
    EXPECT_TRUE(game.m_rewardPanel->ActiveSelf());
    EXPECT_EQ(game.m_rewardText->text, "x30");
    EXPECT_TRUE(game.m_isGamePaused);
    EXPECT_EQ(f.events.events.back(), "5");
    game.Retry(); // a won level cannot be lost
    EXPECT_FALSE(game.retryPanel->ActiveSelf());
}

TEST(LevelFlow, ASecondCreditReplacesTheRunningFillFromTheValueShown)
{
    auto store = std::make_shared<MemoryStore>();
    store->SetInt("Level", 5);
    GameFixture f(1, store);
    f.OpenLevel();
    GameManager& game = f.Game();
    // A one-second fill is slow enough for the 0.2 seconds below to stop partway. Level 5's target
    // of 130 keeps the final value clear of the maximum.
    game.sliderIncreaseTime = 1.0f;
    game.IncreaseLevelSlider(20);
    f.driver.RunSeconds(0.2f);
    float shown = game.slider->value;
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 20);
    // The new fill aims at the shown value plus 20, and what was left of the first credit is
    // dropped. If the slider showed 4, it would end at 24, not 40.
    game.IncreaseLevelSlider(20);
    f.driver.RunSeconds(1.2f);
    EXPECT_FLOAT_EQ(game.slider->value, shown + 20);
}

TEST(LevelFlow, ClaimingTheRewardPaysGoldRaisesTheLevelAndNextOpensIt)
{
    GameFixture f;
    f.OpenLevel();
    f.Game().IncreaseLevelSlider(30);
    f.driver.RunSeconds(1.0f);
    f.Game().OnRewardClaimClicked(false);
    f.driver.RunSeconds(0.6f);
    EXPECT_EQ(f.Game().TotalGold(), 30);
    // The next level is stored when the reward is claimed, before Next is called.
    EXPECT_EQ(f.store->GetInt("Level"), 2);
    EXPECT_TRUE(f.Game().winPanel->ActiveSelf());
    f.Game().Next();
    EXPECT_EQ(f.events.events.back(), "6");
    EXPECT_TRUE(f.Game().m_isGamePaused); // paused until the new banner starts the level
    f.OpenLevel();
    f.driver.StepFrames(8);
    EXPECT_EQ(f.Game().levelText->text, "Level 2");
    EXPECT_EQ(f.BoardStacks(), 7);
    EXPECT_FALSE(f.Game().m_isGamePaused);
}

TEST(LevelFlow, HomeErasesTheStoreAndRestartsAtLevelOne)
{
    auto store = std::make_shared<MemoryStore>();
    store->SetInt("Level", 7);
    store->SetInt("TotalGold", 500);
    store->SetInt("Sound", 1);
    GameFixture f(1, store);
    f.OpenLevel();
    f.Game().Home();
    f.driver.StepFrames(2);
    // The key is still missing after the restart, so the Level 1 below comes from the default for
    // an absent level.
    EXPECT_FALSE(store->HasKey("Level"));
    EXPECT_EQ(f.Game().levelText->text, "Level 1");
    EXPECT_EQ(f.Game().TotalGold(), 0);
    EXPECT_TRUE(f.Game().GetSettings().soundToggleValue);
}

TEST(LevelFlow, ResetProgressInTheSettingsAsksFirstThenErasesEverything)
{
    auto store = std::make_shared<MemoryStore>();
    store->SetInt("Level", 4);
    store->SetInt("TotalGold", 250);
    GameFixture f(1, store);
    f.OpenLevel();
    f.Click("SettingsButton");
    f.Click("ResetButton");
    EXPECT_TRUE(f.scene.Find("ResetConfirm"));
    EXPECT_EQ(store->GetInt("Level"), 4); // nothing is erased before the answer
    // No closes only the question: the reset button can be clicked again without going back
    // through the settings button.
    f.Click("No");
    EXPECT_FALSE(f.scene.Find("ResetConfirm"));
    f.Click("ResetButton");
    f.Click("Yes");
    f.driver.StepFrames(1);
    EXPECT_FALSE(store->HasKey("Level"));
    // The fallback of -1 tells a stored 0 from a missing key, which would also read as 0 with a
    // fallback of 0.
    EXPECT_EQ(store->GetInt("TotalGold", -1), 0); // the new game writes its counters back as 0
    EXPECT_EQ(f.Game().levelText->text, "Level 1");
}
