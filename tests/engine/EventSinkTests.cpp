/*
 * Checks how JsonlEventSink writes events to disk, one JSON object per line, including when the
 * file is full or cannot be written. Each test gets a temporary folder of its own, makes the path
 * usable or hostile, tracks events, and then compares the sink's own account in HasUnsavedWrites
 * with what is really in the files. Numbered event names let the tests prove order and spot gaps.
 */
#include "engine/Analytics.h"
#include "engine/Log.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tessera
{
namespace
{

namespace fs = std::filesystem;

class EventSinkTest : public ::testing::Test
{
protected:
    EventSinkTest()
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep tests that run at the same time out of each other's
        // folders.
        std::string name = std::string("tessera-events-") + test->name() + "-" + std::to_string(getpid());
        // Parameterized test names contain a slash, as in IsNotWrittenThrough/Fifo. Left in, it
        // would nest one folder in another, and the cleanup would remove only the inner one.
        std::replace(name.begin(), name.end(), '/', '_');
        m_folder = fs::temp_directory_path() / name;
        // A folder left by a crashed run with the same process id would add stale events to the
        // results.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    ~EventSinkTest() override { fs::remove_all(m_folder); }

    fs::path File() const { return m_folder / "events.jsonl"; }

    // The names of the events in the file, each line checked to be a whole JSON object.
    static std::vector<std::string> Names(const fs::path& file)
    {
        std::vector<std::string> names;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
        {
            // Passing false turns a parse error into a discarded value instead of an exception, so
            // a broken line is reported with its text and the rest are still read.
            const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
            EXPECT_FALSE(event.is_discarded()) << line;
            if (!event.is_discarded())
            {
                names.push_back(event["name"].get<std::string>());
            }
        }
        return names;
    }

    fs::path m_folder;
};

TEST_F(EventSinkTest, AFullFileMakesWayForTheNewestEvents)
{
    // Even the shortest line, {"name":"0"} and its newline, takes 13 bytes, so 500 events need at
    // least 6500. Two files of 2000 bytes cannot hold them, and old events have to go.
    constexpr std::size_t kLimit = 2000;
    JsonlEventSink sink(File().string(), kLimit);
    constexpr int kEvents = 500;
    for (int index = 0; index < kEvents; ++index)
    {
        sink.TrackEvent(std::to_string(index));
    }
    EXPECT_LE(fs::file_size(File()), kLimit);
    EXPECT_LE(fs::file_size(File().string() + ".1"), kLimit);
    EXPECT_FALSE(fs::exists(File().string() + ".2"));
    // The older file and the current one hold the newest events, in order, ending with the last.
    std::vector<std::string> kept = Names(File().string() + ".1");
    const std::vector<std::string> current = Names(File());
    kept.insert(kept.end(), current.begin(), current.end());
    ASSERT_FALSE(kept.empty());
    for (std::size_t index = 0; index < kept.size(); ++index)
    {
        // With 40 names kept, index 0 must be "460" and index 39 must be "499". A lost, repeated
        // or reordered event breaks the sequence.
        EXPECT_EQ(kept[index], std::to_string(kEvents - static_cast<int>(kept.size()) + static_cast<int>(index)));
    }
    EXPECT_FALSE(sink.HasUnsavedWrites());
}

struct RefusedTarget
{
    std::string name;
    // Puts the obstacle at file before the sink is created; folder is where a link target can be
    // placed.
    std::function<void(const fs::path& file, const fs::path& folder)> plant;
};

void PrintTo(const RefusedTarget& target, std::ostream* out)
{
    *out << target.name;
}

class RefusedEventFileTest : public EventSinkTest, public ::testing::WithParamInterface<RefusedTarget>
{
};

// Another account's planted link or pipe is never written through, and the game is told its events wait.
TEST_P(RefusedEventFileTest, IsNotWrittenThrough)
{
    GetParam().plant(File(), m_folder);
    LogCapture log;
    JsonlEventSink sink(File().string());
    sink.TrackEvent("1");
    // The second event fails as well, yet a single log line is expected for both, so a lasting
    // failure does not flood the log.
    sink.TrackEvent("2");
    EXPECT_TRUE(sink.HasUnsavedWrites());
    EXPECT_EQ(log.Lines().size(), 1u);
    // Only the first target creates this file. For the others the stream fails to open and reads
    // as an empty string.
    std::ifstream planted(m_folder / "victim");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(planted), {}), "");
}

INSTANTIATE_TEST_SUITE_P(Targets, RefusedEventFileTest,
                         ::testing::Values(RefusedTarget{"SymlinkToAFile",
                                                         [](const fs::path& file, const fs::path& folder)
                                                         {
                                                             std::ofstream(folder / "victim").flush();
                                                             fs::create_symlink(folder / "victim", file);
                                                         }},
                                           RefusedTarget{"SymlinkToADevice", [](const fs::path& file, const fs::path&)
                                                         { fs::create_symlink("/dev/null", file); }},
                                           RefusedTarget{"Fifo", [](const fs::path& file, const fs::path&)
                                                         { mkfifo(file.c_str(), 0600); }}),
                         [](const auto& info) { return info.param.name; });

TEST_F(EventSinkTest, EventsThatCouldNotBeWrittenGoOutWithTheNextAttempt)
{
    fs::create_directories(File()); // a folder in its place: every write fails
    JsonlEventSink sink(File().string());
    {
        LogCapture log;
        sink.TrackEvent("1");
        sink.TrackEvent("2");
        EXPECT_TRUE(sink.HasUnsavedWrites());
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    // The folder is empty, so a plain remove clears the path for a real file.
    fs::remove(File());
    // The waiting events must reach the file here, ahead of "3", or the order checked below would
    // be wrong.
    sink.RetryUnsaved();
    EXPECT_FALSE(sink.HasUnsavedWrites());
    sink.TrackEvent("3");
    EXPECT_EQ(Names(File()), (std::vector<std::string>{"1", "2", "3"}));
}

rlimit MakeLimit(rlim_t bytes)
{
    rlimit limit{};
    limit.rlim_cur = bytes;
    // Setting the hard limit too means an ordinary process cannot raise it again, so this is
    // applied only inside the child process of the test below.
    limit.rlim_max = bytes;
    return limit;
}

// The limit and the ignored signal apply to a whole process, so EXPECT_EXIT runs them in a child.
// At 13 bytes or more a line, 100 events exceed the 1000 byte limit, so the loop is sure to meet a
// failed write, and exit code 0 reports that it did.
TEST_F(EventSinkTest, AFileSizeLimitIsAFailedWriteWithNoLineCutInHalf)
{
    // As under `ulimit -f`: the game ignores the signal, so the write fails instead of killing it.
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit = MakeLimit(1000);
            setrlimit(RLIMIT_FSIZE, &limit);
            JsonlEventSink sink(File().string());
            for (int index = 0; index < 100 && !sink.HasUnsavedWrites(); ++index)
            {
                sink.TrackEvent(std::to_string(index));
            }
            std::_Exit(sink.HasUnsavedWrites() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    std::ifstream in(File());
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(bytes.empty());
    // A final newline shows that the write which hit the limit left no partial line behind.
    EXPECT_EQ(bytes.back(), '\n');
    EXPECT_FALSE(Names(File()).empty());
}

} // namespace
} // namespace tessera
