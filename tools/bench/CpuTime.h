#pragma once

// Processor time, which other programs on a shared machine do not stretch by taking the processor away.

#include <ctime>

namespace tessera::bench
{

inline double CpuMilliseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Every thread of the process since it started, the software renderer's own threads included.
inline double ProcessCpuMilliseconds()
{
    return CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
}

// The calling thread only.
inline double ThreadCpuMilliseconds()
{
    return CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
}

} // namespace tessera::bench
