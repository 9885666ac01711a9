#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tessera::bench
{

struct TimedLine
{
    std::string text;
    double secondsAfterStart = 0; // when the line arrived
};

struct ChildRun
{
    int status = -1; // wait status
    double wallSeconds = 0;
    long peakResidentKb = 0;
    std::vector<TimedLine> lines; // standard output
    bool Succeeded() const;
};

// Runs the program to its end, timing it and each line of its standard output; its standard error is dropped.
// `environment` holds NAME=VALUE settings added to (or replacing) this process's own.
ChildRun RunChild(const std::vector<std::string>& command, const std::vector<std::string>& environment = {});

} // namespace tessera::bench
