#pragma once

#include <initializer_list>
#include <vector>

namespace tessera
{

// A stack's colours as runs of one colour, bottom first: what the game asks of a stack is its top colour and how
// many tiles of it lie on top.
class ColourRuns
{
public:
    struct Run
    {
        int colorId = -1;
        int count = 0;

        bool operator==(const Run&) const = default;
    };

    ColourRuns() = default;
    ColourRuns(std::initializer_list<Run> runs);

    // Lays `count` tiles of a colour on top; nothing when count is below 1. A run of the top colour grows it.
    void Lay(int colorId, int count);

    const std::vector<Run>& Runs() const { return m_runs; }
    int TileCount() const;
    // -1 when there are no tiles.
    int TopColour() const { return m_runs.empty() ? -1 : m_runs.back().colorId; }
    // The tiles of that colour on top, down to the first tile of another colour.
    int CheckMatchedTileNum(int colorId) const;

    bool operator==(const ColourRuns&) const = default;

private:
    std::vector<Run> m_runs;
};

} // namespace tessera
