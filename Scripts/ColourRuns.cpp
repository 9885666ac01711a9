/*
 * Keeps a stack as a bottom-first list of runs. Construction goes through Lay too, so no two
 * neighbouring runs share a colour and no run is empty.
 */
#include "Scripts/ColourRuns.h"

#include <numeric>

namespace tessera
{

ColourRuns::ColourRuns(std::initializer_list<Run> runs)
{
    for (const Run& run : runs)
    {
        // Given {4, 2} and then {4, 3}, the list ends as {4, 5}.
        Lay(run.colorId, run.count);
    }
}

void ColourRuns::Lay(int colorId, int count)
{
    if (count < 1)
    {
        return;
    }
    if (!m_runs.empty() && m_runs.back().colorId == colorId)
    {
        m_runs.back().count += count;
        return;
    }
    m_runs.push_back({colorId, count});
}

int ColourRuns::TileCount() const
{
    return std::accumulate(m_runs.begin(), m_runs.end(), 0, [](int sum, const Run& run) { return sum + run.count; });
}

int ColourRuns::CheckMatchedTileNum(int colorId) const
{
    return !m_runs.empty() && m_runs.back().colorId == colorId ? m_runs.back().count : 0;
}

} // namespace tessera
