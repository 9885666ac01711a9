// The saved game under the conditions a player's machine can throw at it: a second copy of the game on the same
// data folder, and a file size limit. Progress is never silently lost and only saved writes are reported.
#include "engine/Log.h"
#include "engine/store/SqliteStore.h"
#include "reliability/ChildProcess.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>

namespace tessera::testing
{
namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool Mentions(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&text](const std::string& line) { return line.find(text) != std::string::npos; });
}

TEST(Saving, ASecondCopyOnTheSameDataFolderSaysSoAndExits)
{
    TempFolder folder;
    const fs::path dataDir = folder.Path() / "data";
    ChildProcess first(SimulatorPath(), {"--levels", "100000", "--data-dir", dataDir.string(), "--report-writes"},
                       folder.Path() / "first-stderr");
    ASSERT_TRUE(first.ReadLine(Clock::now() + std::chrono::seconds(60))) << "the first copy never wrote";

    const RunResult second = testing::Run(SimulatorPath(), {"--levels", "1", "--data-dir", dataDir.string()});
    EXPECT_TRUE(WIFEXITED(second.status) && WEXITSTATUS(second.status) == 3) << second.status;
    EXPECT_TRUE(Mentions(second.errors, "already running")) << ::testing::PrintToString(second.errors);
    first.Kill(SIGKILL);
    first.Wait();

    // Once the first has gone, the folder is free again.
    const RunResult third = testing::Run(SimulatorPath(), {"--levels", "1", "--data-dir", dataDir.string()});
    EXPECT_TRUE(WIFEXITED(third.status) && WEXITSTATUS(third.status) == 0)
        << third.status << ::testing::PrintToString(third.errors);
}

TEST(Saving, AFileSizeLimitFailsWritesInsteadOfKillingTheGameAndOnlySavedWritesAreReported)
{
    TempFolder folder;
    const fs::path dataDir = folder.Path() / "data";
    // 64 blocks of 1 KB: the store's journal reaches it within the first levels.
    const RunResult run =
        testing::Run("/bin/bash", {"-c", "ulimit -f 64 && exec \"$0\" \"$@\"", SimulatorPath().string(), "--levels",
                                   "20", "--data-dir", dataDir.string(), "--report-writes"});
    ASSERT_TRUE(WIFEXITED(run.status)) << "status " << run.status << ::testing::PrintToString(run.errors);
    EXPECT_TRUE(Mentions(run.errors, "writing failed")) << ::testing::PrintToString(run.errors);

    int reportedLevel = 1;
    for (const std::string& line : run.output)
    {
        std::istringstream words(line);
        std::string stored;
        std::string key;
        int value = 0;
        if (words >> stored >> key >> value && stored == "stored" && key == "Level")
        {
            reportedLevel = value;
        }
    }
    LogCapture log;
    auto store = SqliteStore::Open((dataDir / "store.sqlite").string());
    EXPECT_EQ(store->GetInt("Level", 1), reportedLevel);
}

TEST(Saving, ADataFolderBehindALinkKeepsTheProgressWhereTheLinkLeads)
{
    TempFolder folder;
    fs::create_directories(folder.Path() / "second-drive");
    fs::create_directory_symlink(folder.Path() / "second-drive", folder.Path() / "share");
    const RunResult run =
        testing::Run(SimulatorPath(), {"--levels", "2", "--data-dir", (folder.Path() / "share" / "tessera").string(),
                                       "--report-writes"});
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
        << run.status << ::testing::PrintToString(run.errors);
    EXPECT_FALSE(Mentions(run.errors, "cannot be")) << ::testing::PrintToString(run.errors);
    ASSERT_TRUE(Mentions(run.output, "stored Level 2")) << ::testing::PrintToString(run.output);
    const fs::path real = folder.Path() / "second-drive" / "tessera";
    for (const char* name : {"store.sqlite", "events.jsonl", "tessera.lock"})
    {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(real / name))) << name;
    }
    LogCapture log;
    EXPECT_GE(SqliteStore::Open((real / "store.sqlite").string())->GetInt("Level", 1), 2);
}

TEST(Saving, ARunThatEndsWithProgressUnsavedDoesNotSucceed)
{
    TempFolder folder;
    // Files of one block at most: no page of the store fits, so nothing the run plays can be saved (and its own
    // messages still can).
    const RunResult run =
        testing::Run("/bin/bash", {"-c", "ulimit -f 1 && exec \"$0\" \"$@\"", SimulatorPath().string(), "--levels", "1",
                                   "--data-dir", (folder.Path() / "data").string()});
    ASSERT_TRUE(WIFEXITED(run.status)) << "status " << run.status << ::testing::PrintToString(run.errors);
    EXPECT_NE(WEXITSTATUS(run.status), 0);
    EXPECT_TRUE(Mentions(run.errors, "could not be saved")) << ::testing::PrintToString(run.errors);
}

} // namespace
} // namespace tessera::testing
