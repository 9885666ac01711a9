#pragma once

#include <vector>

namespace tessera
{

// What makes a level harder, as the designer tunes it: the level's target, and how many colours and how many
// stacks of three runs a new stack brings as the progress bar fills. The builder hands the designer's values in.
class Difficulty
{
public:
    // From `fromLevel` on (until the next row), the target is perLevel × level + plus.
    struct TargetRow
    {
        int fromLevel = 1;
        int perLevel = 0;
        int plus = 0;
    };

    // A new stack brings `colours` colours once the progress is at least `progress` and its share of the target
    // at least `share`.
    struct ColourStep
    {
        float progress = 0;
        float share = 0;
        int colours = 0;
    };

    // While fromShare <= the share of the target reached < belowShare, a new stack has three runs by this
    // chance.
    struct ThreeRunStep
    {
        float fromShare = 0;
        float belowShare = 0;
        float chance = 0;
    };

    std::vector<TargetRow> targets;          // the first row from level 1, rows by rising level
    std::vector<ColourStep> colourSteps;     // the first that applies counts
    int baseColours = 0;                     // when no step applies
    int firstLevelColours = 0;               // the first level's, whatever the progress
    std::vector<ThreeRunStep> threeRunSteps; // the first that applies counts

    int Target(int level) const;
    int ColoursInPlay(int level, float progress, float share) const;
    float ThreeRunThreshold(int level, float share) const;
};

} // namespace tessera
