/*
 * Starts a child program with its standard output on a pipe, stamps each line with the seconds
 * since the start as it is read, then collects the exit status, wall time and peak memory. The
 * argument and environment arrays given to posix_spawn point into local vectors of strings, which
 * have to outlive that call. The pipe is drained to its end before the wait, because a child that
 * fills the pipe would otherwise block and never exit.
 */
#include "tools/bench/Process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tessera::bench
{

namespace
{

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// This process's environment with the given settings in place of any of the same name.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& settings)
{
    std::vector<std::string> out;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text = *entry;
        // The name keeps its '=', so a setting FOO=1 replaces FOO=old but leaves FOOBAR=x alone.
        const std::string name = text.substr(0, text.find('=') + 1);
        const bool replaced = std::any_of(settings.begin(), settings.end(),
                                          [&](const std::string& setting) { return setting.rfind(name, 0) == 0; });
        if (!replaced)
        {
            out.push_back(text);
        }
    }
    out.insert(out.end(), settings.begin(), settings.end());
    return out;
}

// The result points into `words`, which must stay alive and unchanged while it is used. The null
// at the end marks where argv and envp stop.
std::vector<char*> Pointers(std::vector<std::string>& words)
{
    std::vector<char*> out;
    for (std::string& word : words)
    {
        out.push_back(word.data());
    }
    out.push_back(nullptr);
    return out;
}

} // namespace

bool ChildRun::Succeeded() const
{
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

ChildRun RunChild(const std::vector<std::string>& command, const std::vector<std::string>& environment)
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
    {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> words = command;
    std::vector<char*> argv = Pointers(words);
    std::vector<std::string> settings = EnvironmentWith(environment);
    std::vector<char*> envp = Pointers(settings);

    ChildRun run;
    pid_t pid = -1;
    const Clock::time_point start = Clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go, or read would never report the end of the
    // output.
    close(pipeEnds[1]);
    if (spawned != 0)
    {
        close(pipeEnds[0]);
        throw std::runtime_error("cannot start " + command.front());
    }
    std::string pending;
    char buffer[4096];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) != 0;)
    {
        if (got < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            break; // the child's output is lost, but waiting for it below still gives its status
        }
        const double at = SecondsSince(start);
        pending.append(buffer, static_cast<std::size_t>(got));
        // One read may bring several lines or part of one: "ab\ncd" records "ab" and leaves "cd"
        // pending for the next read.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;)
        {
            run.lines.push_back({pending.substr(0, end), at});
            pending.erase(0, end + 1);
        }
    }
    close(pipeEnds[0]);
    rusage usage{};
    while (wait4(pid, &run.status, 0, &usage) < 0)
    {
        if (errno != EINTR)
        {
            throw std::runtime_error("cannot wait for " + command.front());
        }
    }
    run.wallSeconds = SecondsSince(start);
    run.peakResidentKb = usage.ru_maxrss;
    return run;
}

} // namespace tessera::bench
