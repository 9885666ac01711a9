// The difficulty follows the designer's table, whatever its values: rows by level, the first colour step that
// applies, the share bands of three-run stacks, and the game's own rule where no band applies.
#include "Scripts/Difficulty.h"

#include <gtest/gtest.h>

using tessera::Difficulty;

TEST(Difficulty, FollowsTheDesignersTable)
{
    Difficulty d;
    d.targets = {{1, 0, 50}, {3, 100, -200}, {10, 1000, 0}};
    d.colourSteps = {{100, 0.5f, 9}, {0, 0.25f, 7}};
    d.baseColours = 4;
    d.firstLevelColours = 5;
    d.threeRunSteps = {{0.2f, 0.4f, 0.9f}};

    const std::pair<int, int> targets[] = {{1, 50}, {2, 50}, {3, 100}, {9, 700}, {10, 10000}, {2147483647, 2147483647}};
    for (auto [level, target] : targets)
    {
        EXPECT_EQ(d.Target(level), target) << level;
    }

    struct Colours
    {
        int level;
        float progress;
        float share;
        int colours;
    };
    const Colours colours[] = {{1, 500, 1, 5}, {2, 100, 0.5f, 9}, {2, 99, 0.5f, 7}, {2, 500, 0.2f, 4}};
    for (const Colours& c : colours)
    {
        EXPECT_EQ(d.ColoursInPlay(c.level, c.progress, c.share), c.colours) << c.level << " " << c.progress;
    }

    EXPECT_FLOAT_EQ(d.ThreeRunThreshold(6, 0.2f), 0.9f) << "from the band's lower end";
    EXPECT_FLOAT_EQ(d.ThreeRunThreshold(6, 0.4f), 5.0f / 22) << "the upper end is outside the band";
    EXPECT_FLOAT_EQ(d.ThreeRunThreshold(1, 0.0f), 0.0f);
}
