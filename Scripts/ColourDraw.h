#pragma once

#include "Scripts/ColourRuns.h"
#include "Scripts/Difficulty.h"

#include <vector>

namespace tessera
{

class Random;

// The colours of a new stack, drawn from the random source: how many runs and tiles it gets and which colours
// depend on the level and on how far the progress bar has filled. The draws come in a fixed order, so one seed
// gives one game.
class ColourDraw
{
public:
    // Where the level stands when the stack is drawn: its number and the bar's value and maximum.
    struct Progress
    {
        int level = 1;
        float value = 0;
        float maxValue = 1;
    };

    struct NewStack
    {
        // The total drawn before the split; a split of three runs can lay more or fewer tiles.
        int totalTilesCount = 0;
        ColourRuns runs;
    };

    explicit ColourDraw(const Difficulty& difficulty) : m_difficulty(difficulty) {}

    // `eliminatedColors`, when given, are colours the top run must avoid (the top colours next to a cell).
    NewStack Draw(Random& random, Progress progress, const std::vector<int>* eliminatedColors = nullptr) const;

    // Splits `total` tiles into `colorNums` runs with `topColorId` on top and different colours of the
    // `totalColorNum` in play below it; a `topTileCount` other than 0 fixes the top run's length.
    static ColourRuns SpawnTilesWithColor(Random& random, int total, int colorNums, int topColorId, int totalColorNum,
                                          int topTileCount = 0);

private:
    static int TopColour(Random& random, int colours, const std::vector<int>* eliminatedColors);

    const Difficulty& m_difficulty;
};

} // namespace tessera
