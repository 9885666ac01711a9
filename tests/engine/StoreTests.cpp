#include "engine/Log.h"
#include "engine/store/DataFolderLock.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoredInt.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <pwd.h>
#include <random>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tessera
{
namespace
{

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TempFolder
{
public:
    TempFolder()
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            std::string("tessera-") + test->test_suite_name() + "-" + test->name() + "-" + std::to_string(getpid());
        std::replace(name.begin(), name.end(), '/', '_');
        m_path = fs::temp_directory_path() / name;
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TempFolder() { fs::remove_all(m_path); }

    fs::path operator/(const std::string& name) const { return m_path / name; }

private:
    fs::path m_path;
};

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void ExecuteSql(const fs::path& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The behaviour every store shares, run against both implementations.
struct StoreKind
{
    std::string name;
    std::function<std::unique_ptr<KeyValueStore>(const fs::path&)> open;
};

void PrintTo(const StoreKind& kind, std::ostream* out)
{
    *out << kind.name;
}

class StoreContract : public ::testing::TestWithParam<StoreKind>
{
protected:
    std::unique_ptr<KeyValueStore> OpenStore() { return GetParam().open(m_folder / "player.db"); }

    TempFolder m_folder;
};

TEST_P(StoreContract, MissingKeysGiveTheDefault)
{
    auto store = OpenStore();
    EXPECT_FALSE(store->HasKey("coins"));
    EXPECT_EQ(store->GetInt("coins"), 0);
    EXPECT_EQ(store->GetInt("coins", 42), 42);
    EXPECT_EQ(store->GetString("name"), "");
    EXPECT_EQ(store->GetString("name", "guest"), "guest");
}

TEST_P(StoreContract, WritingTheOtherKindReplacesTheValue)
{
    auto store = OpenStore();
    store->SetInt("slot", 5);
    store->SetString("slot", "five");
    EXPECT_TRUE(store->HasKey("slot"));
    EXPECT_EQ(store->GetInt("slot", -1), -1);
    EXPECT_EQ(store->GetString("slot"), "five");

    store->SetInt("slot", 6);
    EXPECT_EQ(store->GetInt("slot"), 6);
    EXPECT_EQ(store->GetString("slot", "none"), "none");
}

TEST_P(StoreContract, DeletesOneKeyOrAll)
{
    auto store = OpenStore();
    store->SetInt("level", 3);
    store->SetString("theme", "dusk");
    store->SetInt("sound", 1);

    store->DeleteKey("level");
    store->DeleteKey("never-set");
    EXPECT_FALSE(store->HasKey("level"));
    EXPECT_TRUE(store->HasKey("theme"));

    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("theme"));
    EXPECT_FALSE(store->HasKey("sound"));
    store->SetInt("level", 1);
    EXPECT_EQ(store->GetInt("level"), 1);
}

TEST_P(StoreContract, KeepsIntExtremesAndAwkwardStrings)
{
    auto store = OpenStore();
    store->SetInt("min", INT_MIN);
    store->SetInt("max", INT_MAX);
    store->SetString("empty", "");
    store->SetString("nul", std::string("a\0b", 3));
    EXPECT_EQ(store->GetInt("min"), INT_MIN);
    EXPECT_EQ(store->GetInt("max"), INT_MAX);
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("empty", "x"), "");
    EXPECT_EQ(store->GetString("nul"), std::string("a\0b", 3));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StoreContract,
    ::testing::Values(StoreKind{"Memory", [](const fs::path&) { return std::make_unique<MemoryStore>(); }},
                      StoreKind{"Sqlite", [](const fs::path& path) { return SqliteStore::Open(path.string()); }}),
    [](const auto& info) { return info.param.name; });

class SqliteStoreTest : public ::testing::Test
{
protected:
    fs::path StorePath() const { return m_folder / "player.db"; }
    std::unique_ptr<SqliteStore> Open() const { return SqliteStore::Open(StorePath().string()); }

    TempFolder m_folder;
};

TEST_F(SqliteStoreTest, ValuesSurviveReopening)
{
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"it's", "player's \"best\" run"},
        {"'); DROP TABLE tessera_values; --", "still here"},
        {"ключ", "значение"},
        {"🎲 dice", "⬡ hex"},
    };
    {
        auto store = Open();
        store->SetInt("level", 12);
        store->SetInt("removed", 1);
        store->DeleteKey("removed");
        for (const auto& [key, value] : strings)
        {
            store->SetString(key, value);
        }
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("level"), 12);
    EXPECT_FALSE(store->HasKey("removed"));
    for (const auto& [key, value] : strings)
    {
        EXPECT_EQ(store->GetString(key), value) << key;
    }
}

TEST_F(SqliteStoreTest, DeleteAllSurvivesReopening)
{
    {
        auto store = Open();
        store->SetInt("level", 12);
        store->SetString("name", "ada");
        store->DeleteAll();
    }
    auto store = Open();
    EXPECT_FALSE(store->HasKey("level"));
    EXPECT_FALSE(store->HasKey("name"));
}

TEST_F(SqliteStoreTest, AWriteIsOnDiskWhenTheCallReturns)
{
    // The child is killed right after the write, without closing the store, as when the app is swiped away.
    EXPECT_EXIT(
        {
            auto store = Open();
            store->SetInt("level", 7);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Open()->GetInt("level"), 7);
}

TEST_F(SqliteStoreTest, FailingWritesAreKeptLoggedOnceAndSavedOnRetry)
{
    auto store = Open();
    // Each write fails at once instead of after waiting out the lock.
    store->SetBusyTimeout(std::chrono::milliseconds(0));
    store->SetInt("level", 1);
    store->SetString("name", "ada");

    // Another connection holding the write lock makes every write of ours fail.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(StorePath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        store->DeleteAll();
        store->SetInt("level", 2);
        store->SetString("best", "ten");
        store->RetryUnsaved();
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(store->HasUnsavedWrites());
        // The game reads back what it wrote, saved or not.
        EXPECT_EQ(store->GetInt("level"), 2);
        EXPECT_FALSE(store->HasKey("name"));
        EXPECT_EQ(store->GetString("best"), "ten");
    }
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    store->RetryUnsaved();
    EXPECT_FALSE(store->HasUnsavedWrites());
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("level"), 2);
    EXPECT_FALSE(reopened->HasKey("name"));
    EXPECT_EQ(reopened->GetString("best"), "ten");
}

TEST_F(SqliteStoreTest, AReaderHoldingTheFileForAMomentDoesNotFailAWrite)
{
    auto store = Open();
    store->SetInt("level", 1);
    // A reader that takes the write lock briefly (a backup tool): the write waits for it instead of failing.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(StorePath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release(
        [other]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        });
    store->SetInt("level", 2);
    release.join();
    sqlite3_close(other);
    EXPECT_FALSE(store->HasUnsavedWrites());
    EXPECT_EQ(Open()->GetInt("level"), 2);
}

TEST_F(SqliteStoreTest, AnUnusableLocationFallsBackToMemoryUntilAStoreCanBeMade)
{
    WriteFile(m_folder / "file", "not a folder");
    const fs::path path = m_folder / "file" / "player.db";
    LogCapture log;
    auto store = SqliteStore::Open(path.string());
    store->SetInt("level", 4);
    store->RetryUnsaved();
    EXPECT_EQ(store->GetInt("level"), 4);
    EXPECT_TRUE(store->HasUnsavedWrites());
    EXPECT_EQ(log.Lines().size(), 1u);

    fs::remove(m_folder / "file");
    store->RetryUnsaved();
    EXPECT_FALSE(store->HasUnsavedWrites());
    store.reset();
    EXPECT_EQ(SqliteStore::Open(path.string())->GetInt("level"), 4);
}

// A store that could not be read at start is never replaced by the session's writes once it can be.
TEST_F(SqliteStoreTest, AStoreInMemoryNeverSavesOverValuesItCouldNotRead)
{
    fs::create_directory(m_folder / "data");
    const fs::path path = m_folder / "data" / "player.db";
    SqliteStore::Open(path.string())->SetInt("level", 12);
    fs::rename(path, m_folder / "kept.db");
    fs::create_directory(path);
    auto store = SqliteStore::Open(path.string());
    store->SetInt("level", 1);
    fs::remove(path);
    fs::rename(m_folder / "kept.db", path);
    store->RetryUnsaved();
    EXPECT_TRUE(store->HasUnsavedWrites());
    store.reset();
    EXPECT_EQ(SqliteStore::Open(path.string())->GetInt("level"), 12);
}

// Names that are not plain store files, or side files the store cannot use: each is refused (the progress is
// kept in memory, and says so) and left untouched, never followed, opened as an address or renamed aside.
struct RefusedPathCase
{
    std::string name;
    std::function<fs::path(const fs::path& folder)> make;
    std::string logged = "in memory only";
};

void PrintTo(const RefusedPathCase& refused, std::ostream* out)
{
    *out << refused.name;
}

class RefusedPathTest : public SqliteStoreTest, public ::testing::WithParamInterface<RefusedPathCase>
{
};

TEST_P(RefusedPathTest, IsNeitherFollowedNorSetAside)
{
    const fs::path path = GetParam().make(m_folder / "");
    LogCapture log;
    auto store = SqliteStore::Open(path.string());
    store->SetInt("level", 5);
    EXPECT_EQ(store->GetInt("level"), 5);
    EXPECT_TRUE(store->HasUnsavedWrites());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines().front().find(GetParam().logged), std::string::npos) << log.Lines().front();
    EXPECT_FALSE(fs::exists(path.string() + ".damaged-1"));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RefusedPathTest,
    ::testing::Values(RefusedPathCase{"SymlinkToAnotherStore",
                                      [](const fs::path& folder)
                                      {
                                          SqliteStore::Open((folder / "planted.db").string())->SetInt("level", 99);
                                          fs::create_symlink(folder / "planted.db", folder / "player.db");
                                          return folder / "player.db";
                                      }},
                      RefusedPathCase{"Fifo",
                                      [](const fs::path& folder)
                                      {
                                          mkfifo((folder / "player.db").c_str(), 0600);
                                          return folder / "player.db";
                                      }},
                      RefusedPathCase{"SymlinkedJournal",
                                      [](const fs::path& folder)
                                      {
                                          SqliteStore::Open((folder / "player.db").string())->SetInt("level", 1);
                                          WriteFile(folder / "elsewhere", "");
                                          fs::create_symlink(folder / "elsewhere", folder / "player.db-wal");
                                          return folder / "player.db";
                                      },
                                      "player.db-wal is a symbolic link"},
                      RefusedPathCase{"SymlinkToADevice",
                                      [](const fs::path& folder)
                                      {
                                          fs::create_symlink("/dev/zero", folder / "player.db");
                                          return folder / "player.db";
                                      }}),
    [](const auto& info) { return info.param.name; });

TEST_F(SqliteStoreTest, AFolderNamedLikeAnAddressIsAPlainFolder)
{
    // "file:" would make SQLite read the name as an address: ":memory:" here, a store that is never saved.
    const fs::path folder = m_folder / "file:";
    const std::string path = (folder / ":memory:").string();
    {
        auto store = SqliteStore::Open(path);
        store->SetInt("level", 6);
        EXPECT_FALSE(store->HasUnsavedWrites());
    }
    EXPECT_TRUE(fs::is_regular_file(folder / ":memory:"));
    EXPECT_EQ(SqliteStore::Open(path)->GetInt("level"), 6);
}

// The player puts back a copy of the store after the game was killed with writes in its journal: another
// store, or an earlier copy of this one. Replaying the journal over it would undo what was put back.
TEST_F(SqliteStoreTest, AJournalIsNotReplayedOverAStorePutBackAfterACrash)
{
    const std::pair<std::string, std::function<void(const fs::path&)>> cases[] = {
        {"another store", [](const fs::path& backup) { SqliteStore::Open(backup.string())->SetInt("level", 3); }},
        {"an earlier copy",
         [this](const fs::path& backup)
         {
             Open()->SetInt("level", 3);
             fs::copy_file(StorePath(), backup, fs::copy_options::overwrite_existing);
             Open()->SetInt("level", 6);
         }},
    };
    for (const auto& [name, makeBackup] : cases)
    {
        SCOPED_TRACE(name);
        fs::remove_all(m_folder / "");
        fs::create_directories(m_folder / "");
        const fs::path backup = m_folder / "backup.db";
        makeBackup(backup);
        EXPECT_EXIT(
            {
                auto store = Open();
                store->SetInt("level", 9);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "");
        ASSERT_TRUE(fs::exists(StorePath().string() + "-wal"));
        fs::copy_file(backup, StorePath(), fs::copy_options::overwrite_existing);

        LogCapture log;
        auto store = Open();
        EXPECT_EQ(store->GetInt("level"), 3);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(fs::exists(StorePath().string() + "-wal.stale")) << log.Lines().front();
    }
}

// A crash leaves committed writes in the journal; changing only the store's metadata afterwards (permissions,
// owner, times) must not make the journal look foreign, and neither does the store's being an exact copy of
// what the journal was written on.
TEST_F(SqliteStoreTest, AMetadataChangeAfterACrashKeepsTheJournal)
{
    SqliteStore::Open(StorePath().string())->SetInt("level", 4);
    const fs::path copy = m_folder / "copy.db";
    fs::copy_file(StorePath(), copy);
    EXPECT_EXIT(
        {
            auto store = Open();
            store->SetInt("level", 5);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const fs::path journal = StorePath().string() + "-wal";
    ASSERT_TRUE(fs::exists(journal));
    // As if the changes below came seconds after the crash: a check by the files' times, to the second, would
    // tell them apart.
    fs::last_write_time(journal, fs::last_write_time(journal) - std::chrono::seconds(2));
    fs::permissions(StorePath(), fs::perms(0600));
    ASSERT_EQ(chown(StorePath().c_str(), getuid(), getgid()), 0);
    fs::last_write_time(StorePath(), fs::file_time_type::clock::now());
    fs::copy_file(copy, StorePath(), fs::copy_options::overwrite_existing);

    LogCapture log;
    EXPECT_EQ(Open()->GetInt("level"), 5);
    EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Lines());
    EXPECT_FALSE(fs::exists(StorePath().string() + "-wal.stale"));
}

// In a child: opens the store with files limited to 16 KB, writes until the journal reaches the limit, then
// lifts it and retries. 0 when the store was read and everything was saved in the end.
int PlayUnderAFileSizeLimit(const fs::path& path)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit small{16 * 1024, limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    auto store = SqliteStore::Open(path.string());
    if (store->GetInt("Level") != 15 || store->GetInt("TotalGold") != 250)
    {
        return 1;
    }
    int gold = 250;
    while (!store->HasUnsavedWrites() && gold < 300)
    {
        store->SetInt("TotalGold", ++gold);
    }
    setrlimit(RLIMIT_FSIZE, &limit);
    store->RetryUnsaved();
    return gold < 300 && !store->HasUnsavedWrites() ? 0 : 2;
}

// The journal's shared index (the -shm file, 32 KB) cannot be made at start: something else stands at its name,
// or files may not grow that far (a file size limit, a full disk). The healthy store is still read, and what the
// game writes is saved, at once or as soon as writing works again.
TEST_F(SqliteStoreTest, AStoreWhoseJournalIndexCannotBeMadeIsReadAndSaved)
{
    {
        auto store = Open();
        store->SetInt("Level", 14);
        store->SetInt("TotalGold", 250);
    }
    ASSERT_FALSE(fs::exists(StorePath().string() + "-shm"));
    fs::create_directory(StorePath().string() + "-shm");
    {
        auto store = Open();
        EXPECT_EQ(store->GetInt("Level"), 14);
        EXPECT_EQ(store->GetInt("TotalGold"), 250);
        store->SetInt("Level", 15);
        EXPECT_FALSE(store->HasUnsavedWrites());
    }
    fs::remove(StorePath().string() + "-shm");
    EXPECT_EQ(Open()->GetInt("Level"), 15);

    EXPECT_EXIT(std::_Exit(PlayUnderAFileSizeLimit(StorePath())), ::testing::ExitedWithCode(0), "");
    auto store = Open();
    EXPECT_EQ(store->GetInt("Level"), 15);
    EXPECT_GT(store->GetInt("TotalGold"), 251);
}

// Something stands where the journal belongs (here a folder): the store is read as it is and the notice shows;
// once the journal can be made, the next retry saves what the session wrote.
TEST_F(SqliteStoreTest, AStoreWhoseJournalCannotBeMadeIsReadAndSavedOnceItCan)
{
    {
        auto store = Open();
        store->SetInt("Level", 14);
        store->SetInt("TotalGold", 250);
    }
    const fs::path journal = StorePath().string() + "-wal";
    fs::create_directory(journal);
    {
        LogCapture log;
        auto store = Open();
        EXPECT_EQ(store->GetInt("Level"), 14);
        store->SetInt("Level", 15);
        store->RetryUnsaved();
        EXPECT_TRUE(store->HasUnsavedWrites());
        ASSERT_FALSE(log.Lines().empty());
        EXPECT_NE(log.Lines().front().find("cannot be saved"), std::string::npos) << log.Lines().front();

        fs::remove(journal);
        store->RetryUnsaved();
        EXPECT_FALSE(store->HasUnsavedWrites());
        store->SetInt("TotalGold", 300);
        EXPECT_FALSE(store->HasUnsavedWrites());
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("Level"), 15);
    EXPECT_EQ(store->GetInt("TotalGold"), 300);
}

// Runs the body as an account that does not own the test's files (root writes anything, whatever the modes).
void AsAnotherAccount(const std::function<void()>& body)
{
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            {
                std::_Exit(3);
            }
            body();
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

struct ReadOnlyCase
{
    std::string name;
    fs::perms file;
    fs::perms folder;
};

void PrintTo(const ReadOnlyCase& readOnly, std::ostream* out)
{
    *out << readOnly.name;
}

class ReadOnlyStoreTest : public SqliteStoreTest, public ::testing::WithParamInterface<ReadOnlyCase>
{
};

TEST_P(ReadOnlyStoreTest, IsReadAndLeftAsItIs)
{
    {
        auto store = Open();
        store->SetInt("Level", 14);
        store->SetInt("TotalGold", 250);
    }
    const std::string healthyBytes = ReadFile(StorePath());
    fs::permissions(StorePath(), GetParam().file);
    fs::permissions(m_folder / "", GetParam().folder);
    AsAnotherAccount(
        [this]
        {
            LogCapture log;
            auto store = Open();
            EXPECT_EQ(store->GetInt("Level"), 14);
            EXPECT_EQ(store->GetInt("TotalGold"), 250);
            store->SetInt("Level", 15);
            EXPECT_EQ(store->GetInt("Level"), 15);
            EXPECT_TRUE(store->HasUnsavedWrites());
            ASSERT_FALSE(log.Lines().empty());
            EXPECT_NE(log.Lines().front().find("cannot be saved"), std::string::npos) << log.Lines().front();
        });
    fs::permissions(m_folder / "", fs::perms::all);
    EXPECT_EQ(ReadFile(StorePath()), healthyBytes);
    EXPECT_FALSE(fs::exists(StorePath().string() + ".damaged-1"));
}

INSTANTIATE_TEST_SUITE_P(Owners, ReadOnlyStoreTest,
                         ::testing::Values(ReadOnlyCase{"AnotherOwnersFile", fs::perms(0444), fs::perms::all},
                                           ReadOnlyCase{"ReadOnlyFolder", fs::perms(0666), fs::perms(0755)},
                                           ReadOnlyCase{"BothReadOnly", fs::perms(0444), fs::perms(0755)}),
                         [](const auto& info) { return info.param.name; });

constexpr int kFullStoreKeys = 200;

// A real store with enough data to span many pages.
void WriteFullStore(const fs::path& path)
{
    auto store = SqliteStore::Open(path.string());
    for (int index = 0; index < kFullStoreKeys; ++index)
    {
        store->SetString("key" + std::to_string(index), std::string(500, 'x'));
    }
}

void WriteTruncatedStore(const fs::path& path)
{
    WriteFullStore(path);
    fs::resize_file(path, fs::file_size(path) / 2);
}

// Overwrites one whole page deep inside the file; the header and schema page stay intact.
void WriteStoreWithABadPage(const fs::path& path)
{
    constexpr std::size_t kPageSize = 4096;
    WriteFullStore(path);
    const std::size_t pages = fs::file_size(path) / kPageSize;
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(pages * 3 / 4 * kPageSize));
    const std::string junk(kPageSize, '\x7f');
    file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

void WriteRandomBytes(const fs::path& path)
{
    std::mt19937 random(7);
    std::string bytes(8192, '\0');
    for (char& byte : bytes)
    {
        byte = static_cast<char>(random());
    }
    WriteFile(path, bytes);
}

// A store file the fuzzer found that SQLite opens but cannot use (its header names an unknown schema format, or
// forbids writing): kept as it was, it would lose the player's progress at every start.
std::function<void(const fs::path&)> CopyReproducer(const std::string& name)
{
    return [name](const fs::path& path)
    {
        fs::copy_file(fs::path(TESSERA_TEST_DIR) / "fuzz" / "reproducers" / name, path,
                      fs::copy_options::overwrite_existing);
    };
}

struct DamageCase
{
    std::string name;
    std::function<void(const fs::path&)> damage;
    int atLeastKept = 0;
};

void PrintTo(const DamageCase& damageCase, std::ostream* out)
{
    *out << damageCase.name;
}

class DamagedStoreTest : public SqliteStoreTest, public ::testing::WithParamInterface<DamageCase>
{
};

TEST_P(DamagedStoreTest, IsSetAsideAndAFreshStoreIsUsed)
{
    GetParam().damage(StorePath());
    const std::string damagedBytes = ReadFile(StorePath());
    fs::path aside = StorePath();
    aside += ".damaged-1";

    {
        LogCapture log;
        auto store = Open();
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines().front().find(aside.string()), std::string::npos) << log.Lines().front();
        EXPECT_FALSE(store->HasKey("key1"));
        EXPECT_FALSE(store->HasKey("score"));
        store->SetInt("level", 2);
    }
    EXPECT_EQ(ReadFile(aside), damagedBytes);

    LogCapture log;
    EXPECT_EQ(Open()->GetInt("level"), 2);
    EXPECT_TRUE(log.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedStoreTest,
    ::testing::Values(DamageCase{"RandomBytes", WriteRandomBytes},
                      DamageCase{"ForeignDatabase", [](const fs::path& path)
                                 { ExecuteSql(path, "CREATE TABLE scores (name TEXT, score INTEGER)"); }},
                      DamageCase{"WrongSchema", [](const fs::path& path)
                                 { ExecuteSql(path, "CREATE TABLE tessera_values (key TEXT, score INTEGER)"); }},
                      DamageCase{"UnknownSchemaFormat", CopyReproducer("store-schema-format-5.sqlite")},
                      DamageCase{"ReadOnlyWriteVersion", CopyReproducer("store-write-version-3.sqlite")},
                      DamageCase{"IndexMissingARow", CopyReproducer("store-index-missing-row.sqlite")}),
    [](const auto& info) { return info.param.name; });

class SalvagedStoreTest : public SqliteStoreTest, public ::testing::WithParamInterface<DamageCase>
{
};

// A file that fails its check but whose pages mostly read: every readable value moves into the fresh store.
TEST_P(SalvagedStoreTest, KeepsEveryReadableValue)
{
    GetParam().damage(StorePath());
    fs::path aside = StorePath();
    aside += ".damaged-1";
    int kept = 0;
    {
        LogCapture log;
        auto store = Open();
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines().front().find(aside.string() + " "), std::string::npos) << log.Lines().front();
        for (int index = 0; index < kFullStoreKeys; ++index)
        {
            const std::string key = "key" + std::to_string(index);
            if (store->HasKey(key))
            {
                ++kept;
                EXPECT_EQ(store->GetString(key), std::string(500, 'x')) << key;
            }
        }
        EXPECT_NE(log.Lines().front().find("kept " + std::to_string(kept) + " readable"), std::string::npos)
            << log.Lines().front();
    }
    EXPECT_GE(kept, GetParam().atLeastKept);
    EXPECT_TRUE(fs::exists(aside));
    LogCapture log;
    EXPECT_EQ(Open()->HasKey("key0"), kept > 0);
    EXPECT_TRUE(log.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, SalvagedStoreTest,
                         ::testing::Values(DamageCase{"Truncated", WriteTruncatedStore, kFullStoreKeys / 3},
                                           DamageCase{"BadPage", WriteStoreWithABadPage, kFullStoreKeys * 3 / 4}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SqliteStoreTest, EarlierCopiesAreKeptAndAStaleJournalIsNotReused)
{
    WriteRandomBytes(StorePath());
    WriteFile(m_folder / "player.db-wal", "stale journal");
    WriteFile(m_folder / "player.db.damaged-1", "an earlier one");
    {
        LogCapture log;
        auto store = Open();
        store->SetInt("level", 1);
        EXPECT_NE(ReadFile(m_folder / "player.db-wal"), "stale journal");
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines().front().find("player.db.damaged-2 "), std::string::npos) << log.Lines().front();
    }
    EXPECT_EQ(ReadFile(m_folder / "player.db.damaged-1"), "an earlier one");
    EXPECT_TRUE(fs::exists(m_folder / "player.db.damaged-2"));
    EXPECT_EQ(Open()->GetInt("level"), 1);
}

class DataDirectoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedXdg = Saved("XDG_DATA_HOME");
        m_savedHome = Saved("HOME");
    }
    void TearDown() override
    {
        Restore("XDG_DATA_HOME", m_savedXdg);
        Restore("HOME", m_savedHome);
    }

    TempFolder m_folder;

private:
    static std::optional<std::string> Saved(const char* name)
    {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& value)
    {
        if (value)
        {
            setenv(name, value->c_str(), 1);
        }
        else
        {
            unsetenv(name);
        }
    }

    std::optional<std::string> m_savedXdg;
    std::optional<std::string> m_savedHome;
};

TEST_F(DataDirectoryTest, PrefersXdgDataHome)
{
    setenv("XDG_DATA_HOME", (m_folder / "xdg").c_str(), 1);
    setenv("HOME", (m_folder / "home").c_str(), 1);
    EXPECT_EQ(DefaultDataDirectory(), (m_folder / "xdg" / "tessera").string());
    EXPECT_TRUE(fs::is_directory(m_folder / "xdg" / "tessera"));
}

TEST_F(DataDirectoryTest, FallsBackToHomeWhenXdgIsUnsetOrRelative)
{
    setenv("HOME", (m_folder / "home").c_str(), 1);
    for (const char* xdg : {static_cast<const char*>(nullptr), "relative/path"})
    {
        if (xdg != nullptr)
        {
            setenv("XDG_DATA_HOME", xdg, 1);
        }
        else
        {
            unsetenv("XDG_DATA_HOME");
        }
        EXPECT_EQ(DefaultDataDirectory(), (m_folder / "home" / ".local" / "share" / "tessera").string());
    }
    EXPECT_TRUE(fs::is_directory(m_folder / "home" / ".local" / "share" / "tessera"));
}

TEST_F(SqliteStoreTest, OneGameAtATimeHoldsADataFolder)
{
    const std::string folder = (m_folder / "").string();
    std::string problem;
    {
        auto first = DataFolderLock::Acquire(folder, problem);
        ASSERT_NE(first, nullptr) << problem;
        EXPECT_EQ(DataFolderLock::Acquire(folder, problem), nullptr);
        EXPECT_NE(problem.find("already running"), std::string::npos) << problem;
        // A game in another process is held off the same way.
        EXPECT_EXIT(std::_Exit(DataFolderLock::Acquire(folder, problem) == nullptr ? 0 : 1),
                    ::testing::ExitedWithCode(0), "");
    }
    EXPECT_NE(DataFolderLock::Acquire(folder, problem), nullptr);
}

// A home on a second drive: the data folder is reached through a link in its path. The saved game, the lock and
// the events live in the one folder the link leads to.
TEST_F(SqliteStoreTest, AFolderReachedThroughALinkKeepsTheSavedGame)
{
    fs::create_directories(m_folder / "second-drive" / "share");
    fs::create_directory_symlink(m_folder / "second-drive" / "share", m_folder / "share");
    const fs::path linked = m_folder / "share" / "tessera";
    std::string problem;
    auto lock = DataFolderLock::Acquire(linked.string(), problem);
    ASSERT_NE(lock, nullptr) << problem;
    EXPECT_EQ(lock->Folder(), fs::canonical(m_folder / "second-drive" / "share" / "tessera").string());
    EXPECT_EQ(DataFolderLock::Acquire(lock->Folder(), problem), nullptr) << "the same folder is locked twice";
    {
        LogCapture log;
        auto store = SqliteStore::Open((linked / "player.db").string());
        store->SetInt("Level", 5);
        EXPECT_FALSE(store->HasUnsavedWrites());
        EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Lines());
    }
    EXPECT_EQ(SqliteStore::Open((fs::path(lock->Folder()) / "player.db").string())->GetInt("Level"), 5);
}

// Never two copies on one folder: a lock that cannot be taken refuses the folder with the reason.
TEST_F(SqliteStoreTest, AFolderWhoseLockCannotBeTakenIsRefused)
{
    const fs::path folder = m_folder / "data";
    fs::create_directories(folder);
    std::string problem;
    fs::create_symlink(m_folder / "nowhere", folder / "tessera.lock");
    EXPECT_EQ(DataFolderLock::Acquire(folder.string(), problem), nullptr);
    EXPECT_NE(problem.find("symbolic link"), std::string::npos) << problem;
    fs::remove(folder / "tessera.lock");

    // Left behind by a run as another account, readable by its owner only.
    WriteFile(folder / "tessera.lock", "");
    fs::permissions(folder / "tessera.lock", fs::perms(0600));
    fs::permissions(folder, fs::perms(0755));
    AsAnotherAccount(
        [&folder]
        {
            std::string refusal;
            EXPECT_EQ(DataFolderLock::Acquire(folder.string(), refusal), nullptr);
            EXPECT_NE(refusal.find("tessera.lock"), std::string::npos) << refusal;
        });
}

// The browser keeps "i:<digits>", the desktop an SQLite integer: the same stored number reads the same on both,
// and one past what an int holds is no integer at all (its key gives the default), named in the log.
TEST_F(SqliteStoreTest, AStoredIntegerReadsTheSameOnEveryPlatform)
{
    struct Case
    {
        std::string text;
        std::optional<int> read;
        bool logged;
    };
    const Case cases[] = {
        {"i:7", 7, false},
        {"i:-2147483648", INT_MIN, false},
        {"i:2147483647", INT_MAX, false},
        {"i:2147483648", std::nullopt, true},
        {"i:4294967300", std::nullopt, true},
        {"i:-4294967300", std::nullopt, true},
        {"i:99999999999999999999999", std::nullopt, true},
        {"i:", std::nullopt, false},
        {"i:12x", std::nullopt, false},
        {"i: 5", std::nullopt, false},
        {"s:5", std::nullopt, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        LogCapture log;
        EXPECT_EQ(StoredIntFromText("Level", c.text), c.read);
        ASSERT_EQ(log.Lines().size(), c.logged ? 1u : 0u);
        if (c.logged)
        {
            EXPECT_NE(log.Lines().front().find("Level holds " + c.text.substr(2)), std::string::npos)
                << log.Lines().front();
        }
    }
    // The desktop's integer column reads each number as the browser reads its text.
    for (const long long number : {7LL, -2147483648LL, 2147483647LL, 2147483648LL, 4294967300LL, -4294967300LL})
    {
        SCOPED_TRACE(number);
        SqliteStore::Open(StorePath().string());
        ExecuteSql(StorePath(),
                   ("INSERT OR REPLACE INTO tessera_values VALUES ('Level', " + std::to_string(number) + ")").c_str());
        LogCapture log;
        const std::optional<int> browser = StoredIntFromText("Level", "i:" + std::to_string(number));
        EXPECT_EQ(Open()->GetInt("Level", 1), browser.value_or(1));
        EXPECT_EQ(log.Lines().size(), 2 * (browser ? 0u : 1u));
    }
}

TEST_F(DataDirectoryTest, WithoutHomeUsesTheAccountsHomeAndNeverASharedFolder)
{
    unsetenv("XDG_DATA_HOME");
    for (const char* home : {static_cast<const char*>(nullptr), "", "relative"})
    {
        if (home != nullptr)
        {
            setenv("HOME", home, 1);
        }
        else
        {
            unsetenv("HOME");
        }
        const std::optional<std::string> folder = DefaultDataDirectory();
        const passwd* account = getpwuid(getuid());
        if (account == nullptr || account->pw_dir == nullptr || account->pw_dir[0] != '/')
        {
            EXPECT_EQ(folder, std::nullopt);
            continue;
        }
        EXPECT_EQ(folder, (fs::path(account->pw_dir) / ".local" / "share" / "tessera").string());
    }
}

} // namespace
} // namespace tessera
