#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tessera
{

// The one debug log of the program. Lines go to standard error unless a sink is installed.
class Log
{
public:
    using Sink = std::function<void(const std::string&)>;

    static void Write(const std::string& line);
    // Installs a sink and returns the previous one (an empty sink means standard error).
    static Sink SetSink(Sink sink);
};

// Collects every log line written while it exists; for tests.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return m_lines; }
    bool Contains(const std::string& line) const;
    int Count(const std::string& line) const;
    void Clear() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
    Log::Sink m_previous;
};

} // namespace tessera
