#include "Scripts/ProgressModel.h"

#include <gtest/gtest.h>

using tessera::ProgressModel;

// A credit aims at what the bar shows plus the amount, never past the target; the win comes when the value
// arrives at the target, once per level.
TEST(ProgressModel, CreditsAimFromTheShownValueAndTheArrivalAtTheTargetWinsOnce)
{
    ProgressModel progress;
    progress.Begin(30);
    EXPECT_FALSE(progress.Credit(10));
    progress.Show(4); // the fill is on its way
    EXPECT_TRUE(progress.Credit(40)) << "4 + 40 is past the target";
    EXPECT_EQ(progress.TargetValue(), 30);
    EXPECT_TRUE(progress.IsGoingToWin());
    EXPECT_FALSE(progress.IsWon());

    EXPECT_FALSE(progress.ArriveAt(29.5f));
    EXPECT_TRUE(progress.ArriveAt(30));
    EXPECT_TRUE(progress.IsWon());
    EXPECT_FALSE(progress.ArriveAt(30)) << "a second arrival";
    EXPECT_FALSE(progress.LatchWin());

    progress.Begin(50);
    EXPECT_FALSE(progress.IsWon());
    EXPECT_EQ(progress.Value(), 0);
    EXPECT_EQ(progress.TargetValue(), 0);
    EXPECT_TRUE(progress.LatchWin()) << "a new level can be won again";
}
