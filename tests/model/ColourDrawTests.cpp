// The colours of a new stack drawn on their own, from a seeded random source and a level's progress: the shapes
// the split can give, how many colours and three-run stacks the progress brings, and the top colours a
// neighbourhood rules out.
#include "Scripts/ColourDraw.h"
#include "engine/Random.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace tessera;

namespace
{

// The game's own difficulty as the designer ships it.
Difficulty GameDifficulty()
{
    Difficulty d;
    d.colourSteps = {{160, 0.9f, 10}, {140, 0.75f, 9}, {120, 0.6f, 8}, {60, 0.45f, 7}};
    d.baseColours = 6;
    d.firstLevelColours = 3;
    d.threeRunSteps = {{0.5f, 0.7f, 0.6f}, {0.7f, 1.0f, 0.8f}};
    return d;
}

// Three drawn runs keep three colours unless the middle count comes out at zero or below.
constexpr double kMiddleSurvives = (3 + 8.0 / 9 + 13.0 / 16) / 5;

struct Sampled
{
    double threeRunShare = 0;
    std::set<int> colours;
    std::map<int, int> tops;
};

Sampled Sample(ColourDraw::Progress progress, int count, const std::vector<int>* eliminated = nullptr)
{
    const Difficulty difficulty = GameDifficulty();
    Random random(11);
    Sampled s;
    int threeRuns = 0;
    for (int i = 0; i < count; ++i)
    {
        const ColourRuns runs = ColourDraw(difficulty).Draw(random, progress, eliminated).runs;
        threeRuns += runs.Runs().size() == 3 ? 1 : 0;
        for (const ColourRuns::Run& run : runs.Runs())
        {
            s.colours.insert(run.colorId);
        }
        ++s.tops[runs.TopColour()];
    }
    s.threeRunShare = static_cast<double>(threeRuns) / count;
    return s;
}

std::set<int> Upto(int colours)
{
    std::set<int> all;
    for (int c = 0; c < colours; ++c)
    {
        all.insert(c);
    }
    return all;
}

} // namespace

TEST(ColourDraw, EverySplitHasItsTopColourOnTopAndADifferentColourForEachRun)
{
    Random random(3);
    std::set<std::pair<int, int>> shapes; // (tiles, runs) of every three-run split of seven tiles
    for (int i = 0; i < 4000; ++i)
    {
        const int runs = 2 + i % 2;
        const int total = runs == 3 ? 3 + i % 5 : 2 + i % 4;
        const int top = i % 6;
        const ColourRuns drawn = ColourDraw::SpawnTilesWithColor(random, total, runs, top, 6);
        ASSERT_EQ(drawn.TopColour(), top);
        std::set<int> colours;
        for (const ColourRuns::Run& run : drawn.Runs())
        {
            ASSERT_GE(run.count, 1);
            ASSERT_TRUE(run.colorId >= 0 && run.colorId < 6) << run.colorId;
            colours.insert(run.colorId);
        }
        ASSERT_EQ(colours.size(), drawn.Runs().size()) << "two runs of one colour";
        ASSERT_LE(drawn.Runs().size(), static_cast<std::size_t>(runs));
        if (runs == 3 && total == 7)
        {
            shapes.insert({drawn.TileCount(), static_cast<int>(drawn.Runs().size())});
        }
        else if (runs == 3 && total < 6)
        {
            // Below six tiles the middle run cannot come out empty.
            ASSERT_EQ(drawn.TileCount(), total);
            ASSERT_EQ(drawn.Runs().size(), 3u);
        }
    }
    // Seven tiles can come out as three runs, or with the middle run drawn away as up to eight tiles in two.
    EXPECT_TRUE(shapes.count({7, 3}));
    EXPECT_TRUE(shapes.count({8, 2}));
    EXPECT_EQ(shapes.rbegin()->first, 8);
}

TEST(ColourDraw, FixedShapesOfTheSplit)
{
    Random random(5);
    EXPECT_EQ(ColourDraw::SpawnTilesWithColor(random, 2, 2, 4, 6), (ColourRuns{{4, 2}})) << "two tiles, two runs";
    const ColourRuns three = ColourDraw::SpawnTilesWithColor(random, 3, 3, 0, 3);
    ASSERT_EQ(three.Runs().size(), 3u) << "three tiles, three runs: one each";
    EXPECT_EQ(three.Runs()[2], (ColourRuns::Run{0, 1}));
    const ColourRuns fixedTop = ColourDraw::SpawnTilesWithColor(random, 7, 3, 1, 6, 4);
    EXPECT_EQ(fixedTop.CheckMatchedTileNum(1), 4) << "a fixed top run";
}

TEST(ColourDraw, ColoursAndThreeRunStacksFollowTheLevelAndTheProgress)
{
    struct Case
    {
        ColourDraw::Progress progress;
        double threeRunChance;
        int colours;
    };
    const Case cases[] = {
        {{1, 0, 50}, 0, 3},            // the first level: three colours, two runs
        {{1, 40, 50}, 0.8, 3},         // whatever its progress
        {{6, 0, 210}, 5.0 / 22, 6},    // early: (L - 1) / (2L + 10)
        {{6, 210, 210}, 5.0 / 22, 10}, // a full bar falls back to it too
        {{10, 100, 200}, 0.6, 7},      // half way
        {{10, 59, 118}, 0.6, 6},       // half way, below 60
        {{10, 150, 200}, 0.8, 9},      // three quarters
        {{10, 150, 157.9f}, 0.8, 9},   // 150 is short of ten colours even at 0.95
        {{10, 160, 177.7f}, 0.8, 10},
    };
    for (const Case& c : cases)
    {
        const Sampled s = Sample(c.progress, 8000);
        SCOPED_TRACE(::testing::Message()
                     << "level " << c.progress.level << ", " << c.progress.value << " of " << c.progress.maxValue);
        EXPECT_NEAR(s.threeRunShare, c.threeRunChance * kMiddleSurvives, 0.02);
        EXPECT_EQ(s.colours, Upto(c.colours));
    }
}

TEST(ColourDraw, AnEliminatedTopColourIsNeverDrawnAndTheOthersAreEquallyLikely)
{
    const std::vector<int> eliminated{1, 3};
    const Sampled s = Sample({3, 0, 50}, 8000, &eliminated); // six colours
    EXPECT_EQ(s.tops.size(), 4u);
    for (int colour : {0, 2, 4, 5})
    {
        EXPECT_NEAR(s.tops.at(colour) / 8000.0, 0.25, 0.02) << colour;
    }
    EXPECT_EQ(s.colours, Upto(6)) << "lower runs may still take an eliminated colour";
}
