#include "Scripts/Difficulty.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tessera
{

int Difficulty::Target(int level) const
{
    if (targets.empty())
    {
        return 0; // no designer's data handed in
    }
    // The last row that has begun; a level before the first row (there is none in play) takes the first.
    auto row =
        std::find_if(targets.rbegin(), targets.rend(), [level](const TargetRow& r) { return r.fromLevel <= level; });
    const TargetRow& rule = row == targets.rend() ? targets.front() : *row;
    // Past the largest int the target stays there rather than wrapping.
    const std::int64_t target = std::int64_t{rule.perLevel} * level + rule.plus;
    return static_cast<int>(std::min<std::int64_t>(target, std::numeric_limits<int>::max()));
}

int Difficulty::ColoursInPlay(int level, float progress, float share) const
{
    if (level == 1)
    {
        return firstLevelColours;
    }
    auto step =
        std::find_if(colourSteps.begin(), colourSteps.end(),
                     [progress, share](const ColourStep& s) { return progress >= s.progress && share >= s.share; });
    return step == colourSteps.end() ? baseColours : step->colours;
}

float Difficulty::ThreeRunThreshold(int level, float share) const
{
    auto step = std::find_if(threeRunSteps.begin(), threeRunSteps.end(),
                             [share](const ThreeRunStep& s) { return share >= s.fromShare && share < s.belowShare; });
    if (step != threeRunSteps.end())
    {
        return step->chance;
    }
    // Early in a level, three runs grow likelier with the level towards one half. In floats: 2 × level
    // overflows an int at the highest levels.
    return static_cast<float>(level - 1) / (2.0f * static_cast<float>(level) + 10.0f);
}

} // namespace tessera
