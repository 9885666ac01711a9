/*
 * Turns each tracked event into a JSON line and appends it to a file, keeping lines in a queue
 * until a write succeeds. TrackEvent queues its line and calls RetryUnsaved, which hands the whole
 * queue to Append as one string; success empties the queue, failure leaves it for the next event
 * or retry. The file is opened and closed on each attempt, so no descriptor is held in between.
 */
#include "engine/Analytics.h"

#include "engine/Log.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace tessera
{

namespace
{

// The file, opened for appending only if it is a regular file of ours (never a link, a device or a pipe).
int OpenForAppend(const std::string& path, std::string& problem)
{
    // O_NONBLOCK keeps the open from hanging on a pipe that has no reader. A new file gets mode
    // 0600, readable and writable by its owner only.
    const int descriptor =
        open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (descriptor < 0)
    {
        // A link could make the game append to someone else's file; it is refused, and says so.
        problem = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
        return -1;
    }
    struct stat status
    {
    };
    // The type is read from the open descriptor, not the path, so the file tested is the one
    // written even if the path changes meanwhile.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
    {
        problem = "not a regular file";
        close(descriptor);
        return -1;
    }
    return descriptor;
}

off_t SizeOf(int descriptor)
{
    struct stat status
    {
    };
    return fstat(descriptor, &status) == 0 ? status.st_size : 0;
}

bool WriteAll(int descriptor, const std::string& bytes, std::string& problem)
{
    for (std::size_t written = 0; written < bytes.size();)
    {
        // write may take only part of the bytes, so each round continues at the first unwritten
        // one. A result of 0 counts as failure, since retrying it could loop forever.
        const ssize_t result = write(descriptor, bytes.data() + written, bytes.size() - written);
        if (result < 0 && errno == EINTR)
        {
            continue;
        }
        if (result <= 0)
        {
            problem = result < 0 ? std::strerror(errno) : "nothing written";
            return false;
        }
        written += static_cast<std::size_t>(result);
    }
    return true;
}

} // namespace

JsonlEventSink::JsonlEventSink(std::string path, std::size_t maxBytes) : m_path(std::move(path)), m_maxBytes(maxBytes)
{
}

void JsonlEventSink::TrackEvent(const std::string& name)
{
    double seconds = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // dump() without an indent gives a single line and escapes line breaks inside the name, so the
    // added newline is the only one in the record.
    m_unsaved.push_back(nlohmann::json{{"time", seconds}, {"name", name}}.dump() + '\n');
    // Each call adds one line, so dropping the oldest one is enough to hold the limit.
    if (m_unsaved.size() > kMaxUnsaved)
    {
        m_unsaved.pop_front();
    }
    RetryUnsaved();
}

void JsonlEventSink::RetryUnsaved()
{
    if (m_unsaved.empty())
    {
        return;
    }
    std::string lines;
    for (const std::string& line : m_unsaved)
    {
        lines += line;
    }
    if (Append(lines))
    {
        m_unsaved.clear();
        if (m_failureLogged)
        {
            m_failureLogged = false;
            Log::Write("events " + m_path + ": writes are saved again");
        }
    }
}

bool JsonlEventSink::Append(const std::string& lines)
{
    std::string problem;
    int descriptor = OpenForAppend(m_path, problem);
    // With a limit of 1000 bytes and 900 in the file, 100 more still fit, while 150 start a new
    // file. An empty file is never moved aside, so a batch larger than the limit is still written.
    if (descriptor >= 0 && SizeOf(descriptor) > 0 &&
        static_cast<std::size_t>(SizeOf(descriptor)) + lines.size() > m_maxBytes)
    {
        close(descriptor);
        descriptor = std::rename(m_path.c_str(), (m_path + ".1").c_str()) == 0 ? OpenForAppend(m_path, problem) : -1;
        // OpenForAppend fills in the problem when it fails, so an empty one means the rename
        // failed and errno holds its cause.
        if (descriptor < 0 && problem.empty())
        {
            problem = std::string("cannot start a new file: ") + std::strerror(errno);
        }
    }
    if (descriptor < 0)
    {
        ReportFailure(problem);
        return false;
    }
    // This length is where a failed write is cut back to. The whole batch stays queued, so any
    // lines left in the file would appear twice after the retry.
    const off_t before = SizeOf(descriptor);
    const bool written = WriteAll(descriptor, lines, problem);
    if (!written)
    {
        // A line cut in half would break the file for every reader: the file goes back to whole lines.
        if (ftruncate(descriptor, before) != 0)
        {
            problem += std::string("; the cut line stays: ") + std::strerror(errno);
        }
        ReportFailure(problem);
    }
    close(descriptor);
    return written;
}

void JsonlEventSink::ReportFailure(const std::string& reason)
{
    // One message per run of failures; RetryUnsaved clears the flag after a successful write.
    if (m_failureLogged)
    {
        return;
    }
    m_failureLogged = true;
    Log::Write("events " + m_path + " cannot be written (" + reason + "); the game retries");
}

} // namespace tessera
