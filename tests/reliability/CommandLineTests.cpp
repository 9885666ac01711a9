// The simulator's command line: a bad value is refused with the usage status and a line naming the option.
#include "ChildProcess.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace tessera::testing
{
namespace
{

struct BadArguments
{
    std::vector<std::string> arguments;
    std::string named;
};

TEST(SimulatorCommandLine, ABadValueIsRefusedWithTheUsageStatusAndALineNamingTheOption)
{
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
        ASSERT_TRUE(WIFEXITED(result.status)) << "ended by signal " << WTERMSIG(result.status);
        EXPECT_EQ(WEXITSTATUS(result.status), 2);
        ASSERT_FALSE(result.errors.empty());
        EXPECT_NE(result.errors.front().find(c.named), std::string::npos) << result.errors.front();
    }
}

} // namespace
} // namespace tessera::testing
