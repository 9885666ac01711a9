#pragma once

// Frame-time figures of a benchmark run.

#include <vector>

namespace tessera::app
{

struct FrameTimeSummary
{
    int frames = 0;
    double medianMs = 0;
    double p99Ms = 0;
    double worstMs = 0;
};

// Nearest-rank percentiles, so every figure is a frame that really happened.
FrameTimeSummary SummariseFrameTimes(std::vector<double> frameMs);

} // namespace tessera::app
