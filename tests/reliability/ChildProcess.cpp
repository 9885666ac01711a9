/*
 * Starts a program with its standard output in a pipe and its standard error in a file, and
 * manages temporary folders. Fill moves bytes from the pipe into m_pending, and ReadLine and
 * ReadRemainingLines cut lines from there. m_ended records that the pipe has ended, m_reaped that
 * the exit status has been collected. Run joins the parts into one call for programs that end by
 * themselves.
 */
#include "reliability/ChildProcess.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace tessera::testing
{

namespace
{

[[noreturn]] void ThrowSystemError(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

// The environment variable wins. Otherwise the path follows from the running test:
// /build/tests/some-test leads to /build/tools/tessera-sim.
std::filesystem::path SimulatorPath()
{
    if (const char* configured = std::getenv("TESSERA_SIM"))
    {
        return configured;
    }
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "tessera-sim";
}

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& errorFile)
{
    int pipeEnds[2];
    // Close-on-exec keeps the pipe's own descriptors out of the started program; the copy made by
    // dup2 as standard output does not carry the flag.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
    {
        ThrowSystemError("pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
    {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const int result = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end, or reading would never see the end of the output.
    close(pipeEnds[1]);
    m_output = pipeEnds[0];
    if (result != 0)
    {
        close(m_output);
        // posix_spawn returns its error code, so it is put into errno here, after the closes that
        // could overwrite it.
        errno = result;
        ThrowSystemError("starting " + program.string());
    }
}

ChildProcess::~ChildProcess()
{
    if (!m_reaped)
    {
        kill(m_pid, SIGKILL);
        Wait();
    }
    close(m_output);
}

// Makes one poll and at most one read. False can mean a timeout, an interruption or the end, and
// only m_ended tells the end apart. A timeout of -1 waits without limit.
bool ChildProcess::Fill(int timeoutMs)
{
    pollfd watched{m_output, POLLIN, 0};
    const int ready = poll(&watched, 1, timeoutMs);
    if (ready < 0 && errno != EINTR)
    {
        ThrowSystemError("poll");
    }
    if (ready <= 0)
    {
        return false;
    }
    char buffer[4096];
    const ssize_t got = read(m_output, buffer, sizeof buffer);
    if (got <= 0)
    {
        m_ended = true;
        return false;
    }
    m_pending.append(buffer, static_cast<std::size_t>(got));
    return true;
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::steady_clock::time_point deadline)
{
    while (true)
    {
        if (const std::size_t end = m_pending.find('\n'); end != std::string::npos)
        {
            std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // An unfinished last line is not returned here; it stays in m_pending for
        // ReadRemainingLines.
        if (m_ended || left.count() <= 0)
        {
            return std::nullopt;
        }
        Fill(static_cast<int>(left.count()));
    }
}

std::vector<std::string> ChildProcess::ReadRemainingLines()
{
    while (!m_ended)
    {
        Fill(-1);
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = m_pending.find('\n'); end != std::string::npos; end = m_pending.find('\n', start))
    {
        lines.push_back(m_pending.substr(start, end - start));
        start = end + 1;
    }
    if (start < m_pending.size())
    {
        lines.push_back(m_pending.substr(start));
    }
    m_pending.clear();
    return lines;
}

void ChildProcess::Kill(int signal)
{
    // Once the child is reaped, the system may give its number to another process, which must not
    // get the signal.
    if (!m_reaped)
    {
        kill(m_pid, signal);
    }
}

int ChildProcess::Wait()
{
    while (!m_reaped)
    {
        if (waitpid(m_pid, &m_status, 0) == m_pid)
        {
            m_reaped = true;
        }
        else if (errno != EINTR)
        {
            ThrowSystemError("waitpid");
        }
    }
    return m_status;
}

RunResult Run(const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    TempFolder folder;
    const std::filesystem::path errorFile = folder.Path() / "stderr";
    RunResult result;
    {
        ChildProcess child(program, arguments, errorFile);
        // Reads before waiting: a child blocked on a full pipe would never exit.
        result.output = child.ReadRemainingLines();
        result.status = child.Wait();
    }
    result.errors = ReadLines(errorFile);
    return result;
}

std::vector<std::string> ReadLines(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tessera-reliability-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
    {
        ThrowSystemError("mkdtemp");
    }
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    // Takes the error instead of an exception, which must not leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace tessera::testing
