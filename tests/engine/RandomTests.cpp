/*
 * Draws many values from seeded generators to check range ends: integers leave out the upper one,
 * floats may touch both.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>
#include <set>

using namespace tessera;

TEST(Random, IntegerDrawExcludesTheUpperEndAndYieldsAForAnEmptyRange)
{
    Random random(7);
    std::set<int> seen;
    // Over 2000 draws, a missing value means a wrong range, not bad luck.
    for (int i = 0; i < 2000; ++i)
    {
        seen.insert(random.Range(2, 5));
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
    EXPECT_EQ(random.Range(4, 4), 4);
}

TEST(Random, FloatDrawStaysWithinBothEndsAndTheSameSeedRepeats)
{
    Random a(3);
    Random b(3);
    for (int i = 0; i < 1000; ++i)
    {
        float x = a.Range(0.0f, 1.0f);
        EXPECT_GE(x, 0.0f);
        EXPECT_LE(x, 1.0f);
        EXPECT_EQ(x, b.Range(0.0f, 1.0f));
    }
}
