#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tessera::testing
{

// The simulator next to this test binary (<build>/tools/tessera-sim), or the one TESSERA_SIM names.
std::filesystem::path SimulatorPath();

// A program run with arguments: its standard output is read line by line through a pipe, its standard error
// goes to a file (so that a sanitizer report is kept whatever the test reads).
class ChildProcess
{
public:
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& errorFile);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next whole line of output, waiting at most until the deadline; nullopt at the deadline or at the end
    // of the output.
    std::optional<std::string> ReadLine(std::chrono::steady_clock::time_point deadline);
    // Every line still to come, until the program closes its output.
    std::vector<std::string> ReadRemainingLines();
    void Kill(int signal);
    // The wait status (see waitpid) once the program has ended.
    int Wait();

private:
    bool Fill(int timeoutMs);

    pid_t m_pid = -1;
    int m_output = -1;
    bool m_ended = false;
    bool m_reaped = false;
    int m_status = 0;
    std::string m_pending;
};

struct RunResult
{
    int status = 0; // wait status
    std::vector<std::string> output;
    std::vector<std::string> errors;
};

// Runs the program to its end.
RunResult Run(const std::filesystem::path& program, const std::vector<std::string>& arguments);

std::vector<std::string> ReadLines(const std::filesystem::path& file);

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace tessera::testing
