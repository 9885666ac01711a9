// The player's progress survives the game being killed at any moment: the simulator plays on a SQLite store and
// is killed with SIGKILL at random moments; every time, the store still opens cleanly and holds at least the
// level and gold that the simulator last reported as written.
#include "engine/Log.h"
#include "engine/store/SqliteStore.h"
#include "reliability/ChildProcess.h"
#include "reliability/RunMode.h"

#include <gtest/gtest.h>
#include <random>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>

namespace tessera::testing
{
namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The kills are spread over shards that ctest runs side by side: 50 in all, or 500 in a long run.
constexpr int kShards = 10;

int KillsPerShard()
{
    return (LongRun() ? 500 : 50) / kShards;
}

struct Progress
{
    int level = 1;
    int gold = 0;
    int writesSeen = 0;
};

// Takes "stored Level 4" / "stored TotalGold 120" lines into the floor the store must keep.
void NoteReport(const std::string& line, Progress& reported)
{
    std::istringstream words(line);
    std::string stored;
    std::string key;
    int value = 0;
    if (!(words >> stored >> key >> value) || stored != "stored")
    {
        return;
    }
    ++reported.writesSeen;
    if (key == "Level")
    {
        reported.level = value;
    }
    else if (key == "TotalGold")
    {
        reported.gold = value;
    }
}

std::vector<std::string> AsideFiles(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos)
        {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

class CrashDurability : public ::testing::TestWithParam<int>
{
};

TEST_P(CrashDurability, StoredProgressNeverFallsBelowTheLastReportedWrite)
{
    if (SanitizedBuild())
    {
        // Kills at random moments need a child that gets to its writes within them; the optimised build runs it.
        GTEST_SKIP() << "the sanitizer build's simulator is too slow to reach its writes between kills";
    }
    const int shard = GetParam();
    std::mt19937 random(static_cast<std::uint32_t>(1000 + shard));
    TempFolder folder;
    const fs::path dataDir = folder.Path() / "data";
    const fs::path storeFile = dataDir / "store.sqlite";
    Progress reported;
    Progress floor;
    for (int kill = 0; kill < KillsPerShard(); ++kill)
    {
        SCOPED_TRACE("shard " + std::to_string(shard) + ", kill " + std::to_string(kill));
        const std::string seed = std::to_string(shard * 1000 + kill + 1);
        ChildProcess child(SimulatorPath(),
                           {"--levels", "100000", "--seed", seed, "--data-dir", dataDir.string(), "--report-writes"},
                           folder.Path() / "stderr");
        // Half of the kills land at any moment of play, half just after a write has been reported, when the next
        // write of the same claim is likely under way.
        const auto start = Clock::now();
        const bool afterWrite = random() % 2 == 0;
        auto killAt = start + std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1500)(random));
        const int writesBefore = reported.writesSeen;
        const int writesToWaitFor = std::uniform_int_distribution<int>(1, 3)(random);
        while (auto line = child.ReadLine(killAt))
        {
            NoteReport(*line, reported);
            if (afterWrite && reported.writesSeen - writesBefore == writesToWaitFor)
            {
                killAt = Clock::now() + std::chrono::microseconds(std::uniform_int_distribution<int>(0, 2000)(random));
            }
        }
        child.Kill(SIGKILL);
        for (const std::string& line : child.ReadRemainingLines())
        {
            NoteReport(line, reported);
        }
        const int status = child.Wait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the simulator ended by itself (status " << status << "):\n"
            << ::testing::PrintToString(ReadLines(folder.Path() / "stderr"));

        floor.level = std::max(floor.level, reported.level);
        floor.gold = std::max(floor.gold, reported.gold);
        if (!fs::exists(storeFile))
        {
            // Killed before the store was created: nothing was reported either.
            ASSERT_EQ(reported.writesSeen, 0);
            continue;
        }
        LogCapture log;
        auto store = SqliteStore::Open(storeFile.string());
        EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Lines());
        ASSERT_TRUE(AsideFiles(dataDir).empty()) << "the store was set aside as damaged";
        EXPECT_GE(store->GetInt("Level", 1), floor.level);
        EXPECT_GE(store->GetInt("TotalGold", 0), floor.gold);
        if (::testing::Test::HasFailure())
        {
            return;
        }
    }
    // The startup writes the gold at least once per run that got going.
    EXPECT_GT(reported.writesSeen, 0);
    RecordProperty("writesSeen", reported.writesSeen);
    RecordProperty("finalLevel", floor.level);
}

INSTANTIATE_TEST_SUITE_P(Shards, CrashDurability, ::testing::Range(0, kShards));

} // namespace
} // namespace tessera::testing
