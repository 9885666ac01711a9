/*
 * Checks how laid tiles gather into runs, and how many tiles of a given colour lie on top of a
 * stack.
 */
#include "Scripts/ColourRuns.h"

#include <gtest/gtest.h>

using tessera::ColourRuns;

TEST(ColourRuns, LaidTilesJoinTheTopRunOfTheirColourAndEmptyRunsLayNothing)
{
    ColourRuns runs;
    runs.Lay(0, 1);
    runs.Lay(2, 0);
    runs.Lay(1, 2);
    runs.Lay(1, 1);
    EXPECT_EQ(runs, (ColourRuns{{0, 1}, {1, 3}}));
    EXPECT_EQ(runs.TileCount(), 4);
    EXPECT_EQ(runs.TopColour(), 1);

    struct Case
    {
        ColourRuns runs;
        int colour;
        int onTop;
    };
    // Only the top run counts: colour 0 under three tiles of colour 1 gives 0, not 1.
    const Case cases[] = {
        {{{0, 1}, {1, 3}}, 1, 3}, {{{0, 1}, {1, 3}}, 0, 0}, {{}, 0, 0}, {{}, -1, 0}, {{{4, 6}}, 4, 6}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.runs.CheckMatchedTileNum(c.colour), c.onTop) << c.colour;
    }
    EXPECT_EQ(ColourRuns{}.TopColour(), -1);
}
