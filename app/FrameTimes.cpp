/*
 * Sorts the frame times of a run and reads median, 99th percentile and worst from the sorted list;
 * an empty run leaves them zero.
 */
#include "app/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace tessera::app
{

namespace
{

double NearestRank(const std::vector<double>& sorted, double percentile)
{
    // Needs a non-empty list. For 150 frames, 99 gives ceil(148.5) = 149, so index 148.
    auto rank = static_cast<std::size_t>(std::ceil(percentile / 100.0 * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

} // namespace

FrameTimeSummary SummariseFrameTimes(std::vector<double> frameMs)
{
    FrameTimeSummary summary;
    summary.frames = static_cast<int>(frameMs.size());
    if (frameMs.empty())
    {
        return summary;
    }
    std::sort(frameMs.begin(), frameMs.end());
    summary.medianMs = NearestRank(frameMs, 50);
    summary.p99Ms = NearestRank(frameMs, 99);
    summary.worstMs = frameMs.back();
    return summary;
}

} // namespace tessera::app
