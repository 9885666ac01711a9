// The simulator's command line: a bad value is refused with the usage status and a line naming the option.
#include "ChildProcess.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace tessera::testing
{
namespace
{

// One refused command line: the arguments to pass, and the text that the first line on standard
// error must contain.
struct BadArguments
{
    std::vector<std::string> arguments;
    std::string named;
};

TEST(SimulatorCommandLine, ABadValueIsRefusedWithTheUsageStatusAndALineNamingTheOption)
{
    // The rows cover text that is no number, trailing characters after one (5x), numbers below the
    // range, numbers too large for the type, a missing value and an unknown option. In the last
    // row --levels 2 is valid, so the message has to name --fast and not the option before it.
    const BadArguments cases[] = {
        {{"--levels", "abc"}, "--levels"},
        {{"--levels", "5x"}, "--levels"},
        {{"--levels", "0"}, "--levels"},
        {{"--levels", "99999999999"}, "--levels"},
        {{"--levels"}, "--levels"},
        {{"--seed", "x"}, "--seed"},
        {{"--seed", "-3"}, "--seed"},
        {{"--seed", "99999999999999999999999"}, "--seed"},
        {{"--start-level", "-2"}, "--start-level"},
        {{"--ads", "maybe"}, "--ads"},
        {{"--levels", "2", "--fast"}, "--fast"},
    };
    for (const BadArguments& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        RunResult result = testing::Run(SimulatorPath(), c.arguments);
        // The exit status only has a meaning for a process that exited, so a death by signal stops
        // the test here.
        ASSERT_TRUE(WIFEXITED(result.status)) << "ended by signal " << WTERMSIG(result.status);
        EXPECT_EQ(WEXITSTATUS(result.status), 2);
        // Calling front() on an empty vector is undefined, so the next check needs this one to be
        // fatal.
        ASSERT_FALSE(result.errors.empty());
        EXPECT_NE(result.errors.front().find(c.named), std::string::npos) << result.errors.front();
    }
}

// The fatal assertions return from this helper only, so a caller that loops over cases goes on
// with its next one.
void ExpectRefusedNaming(const std::vector<std::string>& arguments, const std::string& named)
{
    RunResult result = testing::Run(SimulatorPath(), arguments);
    ASSERT_TRUE(WIFEXITED(result.status)) << "ended by signal " << WTERMSIG(result.status);
    EXPECT_EQ(WEXITSTATUS(result.status), 2);
    ASSERT_FALSE(result.errors.empty());
    EXPECT_NE(result.errors.front().find(named), std::string::npos) << result.errors.front();
}

TEST(SimulatorCommandLine, AScriptOfTheWrongShapeIsRefusedNamingTheField)
{
    // For a bad pair the expected text carries its index: in [[0,1],[1,"a"]] the first pair is
    // valid, so the message must point at [1].
    const std::pair<std::string, std::string> cases[] = {
        {R"({"placements":"x"})", "\"placements\""},
        {R"({"placements":[[0]]})", "\"placements\"[0]"},
        {R"({"placements":[[0,1],[1,"a"]]})", "\"placements\"[1]"},
        {R"({"placements":[[0,-1]]})", "\"placements\"[0]"},
        {R"({"seed":"x","placements":[]})", "\"seed\""},
        {R"({"startLevel":0.5,"placements":[]})", "\"startLevel\""},
        {R"([1,2])", "placements"},
    };
    TempFolder folder;
    const std::string script = (folder.Path() / "script.json").string();
    for (const auto& [text, named] : cases)
    {
        SCOPED_TRACE(text);
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the simulator starts; opening it again replaces the previous case's
        // text.
        std::ofstream(script) << text;
        ExpectRefusedNaming({"--script", script}, named);
    }
}

TEST(SimulatorCommandLine, AScriptThatIsNotARegularFileIsRefusedWithoutReadingIt)
{
    TempFolder folder;
    const std::string fifo = (folder.Path() / "fifo").string();
    // Opening a pipe without a writer for reading normally blocks, so a simulator that tried to
    // read it would hang here instead of exiting with its message.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ExpectRefusedNaming({"--script", fifo}, "not a regular file");
    ExpectRefusedNaming({"--script", folder.Path().string()}, "not a regular file");
}

} // namespace
} // namespace tessera::testing
