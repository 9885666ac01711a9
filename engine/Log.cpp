/*
 * Sends each line to the installed sink, or to standard error without one, under a mutex that also
 * guards the swapping of sinks. A capture restores the previous sink when it ends, so nested
 * captures must end in reverse order.
 */
#include "engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace tessera
{

namespace
{
std::mutex g_mutex;
Log::Sink g_sink;
} // namespace

void Log::Write(const std::string& line)
{
    std::lock_guard lock(g_mutex);
    if (g_sink)
    {
        // Runs with the mutex held, so a sink must not log or change the sink itself.
        g_sink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

Log::Sink Log::SetSink(Sink sink)
{
    std::lock_guard lock(g_mutex);
    std::swap(g_sink, sink);
    return sink;
}

LogCapture::LogCapture()
{
    m_previous = Log::SetSink([this](const std::string& line) { m_lines.push_back(line); });
}

LogCapture::~LogCapture()
{
    Log::SetSink(std::move(m_previous));
}

bool LogCapture::Contains(const std::string& line) const
{
    return Count(line) > 0;
}

int LogCapture::Count(const std::string& line) const
{
    return static_cast<int>(std::count(m_lines.begin(), m_lines.end(), line));
}

} // namespace tessera
