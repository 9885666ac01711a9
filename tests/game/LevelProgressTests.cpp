#include "GameFixture.h"
#include "engine/ui/Ui.h"

#include <gtest/gtest.h>

using namespace tessera;
using tessera::testing::GameFixture;

// The bar only shows the progress: a bar drawn wrong (here, scribbled over) changes neither the credit nor the
// win, and the next step of the fill shows the progress again.
TEST(LevelProgress, TheWinComesFromTheProgressNotFromWhatTheBarShows)
{
    GameFixture f;
    f.OpenLevel();
    GameManager& game = f.Game();
    game.IncreaseLevelSlider(10);
    f.driver.RunSeconds(1.0f);
    game.slider->value = 500;
    game.slider->maxValue = 1000;

    game.IncreaseLevelSlider(20);
    EXPECT_TRUE(game.IsGoingToWin()) << "10 + 20 reaches level 1's target of 30";
    f.driver.RunSeconds(1.0f);
    EXPECT_TRUE(game.IsWon());
    EXPECT_EQ(game.GetProgress().Value(), 30);
    EXPECT_EQ(game.slider->value, 30);
    EXPECT_EQ(game.m_rewardText->text, "x30");
}
