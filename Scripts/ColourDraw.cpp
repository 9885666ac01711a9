#include "Scripts/ColourDraw.h"

#include "engine/Random.h"

#include <algorithm>

namespace tessera
{

ColourDraw::NewStack ColourDraw::Draw(Random& random, Progress progress, const std::vector<int>* eliminatedColors) const
{
    const float share = progress.value / progress.maxValue;
    const float r = random.Value();
    const float threeRunThreshold = m_difficulty.ThreeRunThreshold(progress.level, share);
    const int colours = m_difficulty.ColoursInPlay(progress.level, progress.value, share);

    const int runs = r <= threeRunThreshold ? 3 : 2;
    const int total = runs == 3 ? random.Range(3, 8) : random.Range(2, 6);
    const int top = TopColour(random, colours, eliminatedColors);
    return {total, SpawnTilesWithColor(random, total, runs, top, colours)};
}

int ColourDraw::TopColour(Random& random, int colours, const std::vector<int>* eliminatedColors)
{
    // The first draw is made even when it is replaced: later draws stay where they were.
    const int top = random.Range(0, colours);
    if (!eliminatedColors)
    {
        return top;
    }
    std::vector<int> allowed;
    for (int c = 0; c < colours; ++c)
    {
        if (std::find(eliminatedColors->begin(), eliminatedColors->end(), c) == eliminatedColors->end())
        {
            allowed.push_back(c);
        }
    }
    // A list with repeats or colours out of play would reach past the allowed ones; the last allowed one is taken.
    const int index = random.Range(0, colours - static_cast<int>(eliminatedColors->size()));
    return allowed[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(allowed.size()) - 1))];
}

ColourRuns ColourDraw::SpawnTilesWithColor(Random& random, int total, int colorNums, int topColorId, int totalColorNum,
                                           int topTileCount)
{
    std::vector<int> lowerColours;
    for (int c = 0; c < totalColorNum; ++c)
    {
        if (c != topColorId)
        {
            lowerColours.push_back(c);
        }
    }
    const int lo = colorNums == 3 ? 1 : 2;
    const int hi = colorNums == 3 ? total - colorNums + 1 : total;

    std::vector<int> counts;
    int remaining = total;
    for (int i = 1; i <= colorNums; ++i)
    {
        int c;
        if (i == colorNums)
        {
            c = remaining;
        }
        else if (i == 1 && topTileCount != 0)
        {
            c = topTileCount;
        }
        else
        {
            c = random.Range(lo, hi);
        }
        remaining -= c;
        counts.push_back(c);
    }
    // Runs from the bottom up are c2 .. ck, and c1 on top; each lower run uses up an unused lower colour, also
    // when it lays no tile.
    ColourRuns runs;
    for (std::size_t i = 1; i < counts.size(); ++i)
    {
        const auto pick = static_cast<std::size_t>(random.Range(0, static_cast<int>(lowerColours.size())));
        runs.Lay(lowerColours[pick], counts[i]);
        lowerColours.erase(lowerColours.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    runs.Lay(topColorId, counts[0]);
    return runs;
}

} // namespace tessera
