#include "GameFixture.h"
#include "Scripts/Tile.h"
#include "engine/Node.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace tessera;
using tessera::testing::GameFixture;

namespace
{

struct Draws
{
    double threeRunShare = 0;
    int highestColour = -1;
    std::map<int, int> tops;
};

// Opens the level, credits progress through the bar, then refills one tray stack many times.
Draws Sample(int level, float credit, int count, const std::vector<int>* eliminated = nullptr)
{
    auto store = std::make_shared<MemoryStore>();
    store->SetInt("Level", level);
    GameFixture f(7, store);
    f.OpenLevel();
    f.driver.StepFrames(8);
    if (credit > 0)
    {
        f.Game().IncreaseLevelSlider(credit);
        f.driver.RunSeconds(1.0f);
    }
    TilesHolder& stack = *f.Tray().tilesHolders[0];
    Draws d;
    int threeRuns = 0;
    for (int i = 0; i < count; ++i)
    {
        stack.ResetTilesHolder();
        stack.GetNode().SetActive(true);
        stack.StartSpawn(eliminated);
        int runs = 1;
        for (std::size_t t = 1; t < stack.tiles.size(); ++t)
        {
            runs += stack.tiles[t]->colorId != stack.tiles[t - 1]->colorId ? 1 : 0;
        }
        threeRuns += runs == 3 ? 1 : 0;
        for (auto& tile : stack.tiles)
        {
            d.highestColour = std::max(d.highestColour, tile->colorId);
        }
        ++d.tops[stack.m_colorId];
        f.driver.StepFrames(1); // retired tiles go at the end of the frame
    }
    d.threeRunShare = static_cast<double>(threeRuns) / count;
    return d;
}

// Three drawn runs keep three colours unless the middle count comes out at zero or below (a share of
// 0.94 of three-run draws).
constexpr double kMiddleSurvives = (3 + 8.0 / 9 + 13.0 / 16) / 5;

} // namespace

TEST(ColourGeneration, ThreeRunShareAndColourCountFollowLevelAndProgress)
{
    struct Case
    {
        int level;
        float credit; // progress put on the bar before drawing
        double threshold;
        int highestColour;
    };
    const Case cases[] = {
        {6, 0, 5.0 / 22, 5}, // p = 0: (L - 1) / (2L + 10) at level 6, six colours
        {10, 90, 0.6, 6},    // v = 90 of 180 (p = 0.5): 0.6, and seven colours (p >= 0.45, v >= 60)
        {10, 135, 0.8, 7},   // v = 135 (p = 0.75): 0.8, eight colours (v >= 120, p >= 0.6)
    };
    for (const Case& c : cases)
    {
        Draws d = Sample(c.level, c.credit, 1500);
        EXPECT_NEAR(d.threeRunShare, c.threshold * kMiddleSurvives, 0.045) << c.level << " " << c.credit;
        EXPECT_EQ(d.highestColour, c.highestColour) << c.level << " " << c.credit;
    }
}

TEST(ColourGeneration, AnExcludedTopColourIsNeverDrawnAndTheRestAreEquallyLikely)
{
    const std::vector<int> eliminated{1, 3};
    Draws d = Sample(3, 0, 1200, &eliminated); // six colours at level 3 with no progress
    EXPECT_EQ(d.tops.count(1), 0u);
    EXPECT_EQ(d.tops.count(3), 0u);
    EXPECT_EQ(d.tops.size(), 4u);
    for (auto [colour, n] : d.tops)
    {
        EXPECT_NEAR(n / 1200.0, 0.25, 0.05) << colour;
    }
}
