#include "engine/store/SqliteStore.h"

#include "engine/Log.h"
#include "engine/store/StoredInt.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <system_error>
#include <unistd.h>
#include <variant>
#include <vector>

namespace tessera
{

namespace
{

constexpr const char* kCreateTable = "CREATE TABLE tessera_values (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";
constexpr const char* kSideFileSuffixes[] = {"-wal", "-shm", "-journal"};

enum class OpenProblem
{
    None,
    Damaged,     // the file is there but is not a healthy store of ours: keep what it holds, set it aside
    ReadOnly,    // a healthy store that this account cannot write: read it and leave it as it is
    Unavailable, // the file cannot be used at all (no permission, no such folder, not a regular file)
};

// What a damaged file still held, keyed like the store.
using Salvage = std::map<std::string, PendingWrites::Value>;

struct OpenAttempt
{
    sqlite3* db = nullptr;
    OpenProblem problem = OpenProblem::None;
    std::string reason;
};

void WaitWhileBusy(sqlite3* db, std::chrono::milliseconds timeout)
{
    sqlite3_busy_timeout(db, static_cast<int>(timeout.count()));
}

// One use of a prepared statement: binds, steps, and resets it afterwards for the next call. A statement that
// failed to prepare makes every use fail instead of crashing.
class StatementUse
{
public:
    explicit StatementUse(sqlite3_stmt* statement)
        : m_statement(statement), m_result(statement != nullptr ? SQLITE_OK : SQLITE_MISUSE)
    {
    }
    ~StatementUse()
    {
        if (m_statement != nullptr)
        {
            sqlite3_reset(m_statement);
            sqlite3_clear_bindings(m_statement);
        }
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

    StatementUse& Bind(int index, const std::string& text)
    {
        if (m_result == SQLITE_OK)
        {
            m_result =
                sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        return *this;
    }
    StatementUse& Bind(int index, int value)
    {
        if (m_result == SQLITE_OK)
        {
            m_result = sqlite3_bind_int(m_statement, index, value);
        }
        return *this;
    }
    // SQLITE_ROW or SQLITE_DONE on success.
    int Step()
    {
        if (m_result == SQLITE_OK)
        {
            m_result = sqlite3_step(m_statement);
        }
        return m_result;
    }
    sqlite3_stmt* Get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement;
    int m_result;
};

int Execute(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Runs a statement that returns one text column and collects every row.
int QueryTexts(sqlite3* db, const char* sql, std::vector<std::string>& rows)
{
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    while (result == SQLITE_OK || result == SQLITE_ROW)
    {
        result = sqlite3_step(statement);
        if (result == SQLITE_ROW)
        {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            rows.emplace_back(text != nullptr ? text : "");
        }
    }
    sqlite3_finalize(statement);
    return result == SQLITE_DONE ? SQLITE_OK : result;
}

OpenProblem ProblemOf(int resultCode)
{
    const int primary = resultCode & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? OpenProblem::Damaged : OpenProblem::Unavailable;
}

OpenAttempt Fail(sqlite3* db, OpenProblem problem, const std::string& reason)
{
    OpenAttempt attempt;
    attempt.problem = problem;
    attempt.reason = reason;
    sqlite3_close(db);
    return attempt;
}

std::optional<PendingWrites::Value> ColumnValue(const std::string& key, sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column))
    {
    case SQLITE_INTEGER:
    {
        if (const std::optional<int> value = StoredIntFrom(key, sqlite3_column_int64(statement, column)))
        {
            return *value;
        }
        return std::nullopt;
    }
    case SQLITE_TEXT:
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    }
    default:
        return std::nullopt;
    }
}

// Reads rows in one direction until the first unreadable page.
void SalvageRows(sqlite3* db, const char* sql, Salvage& salvage)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK)
    {
        while (sqlite3_step(statement) == SQLITE_ROW)
        {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            if (key == nullptr)
            {
                continue;
            }
            if (std::optional<PendingWrites::Value> value = ColumnValue(key, statement, 1))
            {
                salvage.emplace(key, std::move(*value));
            }
        }
    }
    sqlite3_finalize(statement);
}

// Every row still readable: from the first row on and from the last row back, so that a lost page in the
// middle or at the end (a truncated file) costs only the rows on it.
// A file cut short still opens this way: its header's page count is taken as a claim, not a promise.
Salvage SalvageEveryRow(const std::filesystem::path& path)
{
    Salvage salvage;
    sqlite3* db = nullptr;
    std::vector<std::string> tables;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr) == SQLITE_OK &&
        Execute(db, "PRAGMA writable_schema = ON") == SQLITE_OK &&
        QueryTexts(db, "SELECT sql FROM sqlite_schema WHERE type = 'table'", tables) == SQLITE_OK &&
        std::find(tables.begin(), tables.end(), kCreateTable) != tables.end())
    {
        SalvageRows(db, "SELECT key, value FROM tessera_values ORDER BY rowid", salvage);
        SalvageRows(db, "SELECT key, value FROM tessera_values ORDER BY rowid DESC", salvage);
    }
    sqlite3_close(db);
    return salvage;
}

bool CanWrite(const std::filesystem::path& path)
{
    return access(path.c_str(), W_OK) == 0 && access(path.parent_path().c_str(), W_OK) == 0;
}

// Opens the file's own bytes, never as an address (a folder named "file:..." stays a folder) nor through a
// symbolic link: the folder's links are resolved already, so only a link as the file itself is refused.
int OpenFile(const std::filesystem::path& path, int flags, sqlite3** db)
{
    return sqlite3_open_v2(path.c_str(), db, flags | SQLITE_OPEN_NOFOLLOW, nullptr);
}

// A store in a folder that cannot be written: its journal's side files cannot be made, so it is read as a
// file that nothing else changes. The address is built here from the plain path, every byte of it escaped.
int OpenUnchanging(const std::filesystem::path& path, sqlite3** db)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string address = "file:";
    for (unsigned char c : path.string())
    {
        if (std::isalnum(c) != 0 || c == '/' || c == '.' || c == '-' || c == '_')
        {
            address += static_cast<char>(c);
        }
        else
        {
            address += '%';
            address += kHex[c >> 4];
            address += kHex[c & 0xf];
        }
    }
    address += "?immutable=1";
    return sqlite3_open_v2(address.c_str(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr);
}

// Checks that the file is a healthy store of ours. Reading the schema is the first access to the file: a foreign
// or garbage file fails here.
OpenAttempt Inspect(sqlite3* db, std::vector<std::string>& tables)
{
    int result = QueryTexts(db, "SELECT sql FROM sqlite_schema WHERE type = 'table'", tables);
    if (result != SQLITE_OK)
    {
        // A header that names a schema format this SQLite cannot read is a damaged store too, not a busy one.
        const std::string reason = sqlite3_errmsg(db);
        return Fail(db, reason == "unsupported file format" ? OpenProblem::Damaged : ProblemOf(result), reason);
    }
    if (!tables.empty() && tables != std::vector<std::string>{kCreateTable})
    {
        return Fail(db, OpenProblem::Damaged, "not a Tessera store");
    }
    std::vector<std::string> problems;
    // The full check: the quick one misses an index that lacks a row, which breaks every later read and write.
    result = QueryTexts(db, "PRAGMA integrity_check", problems);
    if (result != SQLITE_OK)
    {
        return Fail(db, ProblemOf(result), sqlite3_errmsg(db));
    }
    if (problems != std::vector<std::string>{"ok"})
    {
        // The report spans lines; the log gets it as one.
        std::string firstProblem = problems.empty() ? "no answer" : problems.front();
        std::replace(firstProblem.begin(), firstProblem.end(), '\n', ' ');
        return Fail(db, OpenProblem::Damaged, "integrity check: " + firstProblem);
    }
    OpenAttempt attempt;
    attempt.db = db;
    return attempt;
}

// The number of a store's next write (see JournalBelongsToStore). A new store starts from a random number, so
// that two stores' numbers do not meet; more than a billion writes later the number (the header's signed user
// version) starts afresh.
std::uint32_t NextWriteNumber(std::uint32_t last)
{
    constexpr std::uint32_t kLargest = 0x7fffffff;
    if (last == 0 || last >= kLargest)
    {
        std::random_device device;
        return std::uniform_int_distribution<std::uint32_t>(1, 1U << 30)(device);
    }
    return last + 1;
}

// How the journal's index is kept: in the shared -shm file beside the store, so that another program (a backup
// tool) may read the store while the game runs; or in this connection's memory alone, when that file cannot be
// made (something else stands at its name, or files may not grow to its 32 KB: a size limit, a full disk). The
// data folder's lock keeps other copies of the game away either way.
enum class JournalIndex
{
    Shared,
    Private,
};

// A connection that reads but cannot take the write lock would lose every write of the session.
bool CanTakeTheWriteLock(sqlite3* db)
{
    const int result = Execute(db, "BEGIN IMMEDIATE");
    Execute(db, "ROLLBACK");
    return result == SQLITE_OK || (result & 0xff) == SQLITE_BUSY;
}

// Opens the file and makes sure it is a healthy store of ours, creating the table in a new or empty file.
OpenAttempt TryOpen(const std::filesystem::path& path, JournalIndex index = JournalIndex::Shared)
{
    sqlite3* db = nullptr;
    int result = OpenFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &db);
    if (result != SQLITE_OK)
    {
        return Fail(db, ProblemOf(result), sqlite3_errmsg(db));
    }
    sqlite3_extended_result_codes(db, 1);
    WaitWhileBusy(db, SqliteStore::kDefaultBusyTimeout);
    // Only before the first access does this keep SQLite from ever touching the shared index.
    if (index == JournalIndex::Private && Execute(db, "PRAGMA locking_mode = EXCLUSIVE") != SQLITE_OK)
    {
        return Fail(db, OpenProblem::Unavailable, sqlite3_errmsg(db));
    }
    std::vector<std::string> tables;
    OpenAttempt attempt = Inspect(db, tables);
    if (attempt.db == nullptr)
    {
        return attempt;
    }
    if (sqlite3_db_readonly(db, "main") == 1)
    {
        if (CanWrite(path))
        {
            // The header itself forbids writing (a write version above 2): every write would be lost from now on.
            return Fail(db, OpenProblem::Damaged, "the file cannot be written");
        }
        attempt.problem = OpenProblem::ReadOnly;
        attempt.reason = "the file cannot be written by this account";
        return attempt;
    }
    // A new store takes its first number into the file itself, before any journal exists: the journal's first
    // frames then tie to it.
    if (tables.empty())
    {
        const std::string numbering = "PRAGMA user_version = " + std::to_string(NextWriteNumber(0));
        Execute(db, numbering.c_str());
    }
    // WAL with synchronous=NORMAL: a committed write survives the app being killed, and writes stay cheap.
    result = Execute(db, "PRAGMA journal_mode = WAL");
    if (result == SQLITE_OK)
    {
        result = Execute(db, "PRAGMA synchronous = NORMAL");
    }
    if (result == SQLITE_OK && tables.empty())
    {
        result = Execute(db, kCreateTable);
    }
    if (result != SQLITE_OK)
    {
        if (!tables.empty())
        {
            // A healthy store whose folder refuses the journal: it can still be read.
            attempt.problem = OpenProblem::ReadOnly;
            attempt.reason = std::string("its folder cannot be written: ") + sqlite3_errmsg(db);
            return attempt;
        }
        return Fail(db, ProblemOf(result), sqlite3_errmsg(db));
    }
    if (!CanTakeTheWriteLock(db))
    {
        return Fail(db, OpenProblem::Unavailable, std::string("its journal cannot be used: ") + sqlite3_errmsg(db));
    }
    return attempt;
}

// The last way to read a store in a folder that cannot be written (its journal side files cannot be made).
OpenAttempt TryOpenUnchanging(const std::filesystem::path& path)
{
    sqlite3* db = nullptr;
    if (OpenUnchanging(path, &db) != SQLITE_OK)
    {
        return Fail(db, OpenProblem::Unavailable, sqlite3_errmsg(db));
    }
    sqlite3_extended_result_codes(db, 1);
    std::vector<std::string> tables;
    OpenAttempt attempt = Inspect(db, tables);
    if (attempt.db != nullptr && tables.empty())
    {
        return Fail(attempt.db, OpenProblem::Unavailable, "its folder cannot be written");
    }
    if (attempt.db != nullptr)
    {
        attempt.problem = OpenProblem::ReadOnly;
        attempt.reason = "its folder cannot be written";
    }
    return attempt;
}

// Empty when the path is missing or a regular file and none of its side files is a link; otherwise why it cannot
// hold the store. A link could make the game write someone else's file.
std::string NotARegularFile(const std::filesystem::path& path)
{
    std::error_code error;
    for (const char* suffix : kSideFileSuffixes)
    {
        std::filesystem::path sideFile = path;
        sideFile += suffix;
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(sideFile, error)))
        {
            return sideFile.filename().string() + " is a symbolic link";
        }
    }
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (status.type() == std::filesystem::file_type::not_found || status.type() == std::filesystem::file_type::regular)
    {
        return {};
    }
    return status.type() == std::filesystem::file_type::symlink ? "it is a symbolic link" : "it is not a regular file";
}

// The store's path with every link in its folder's path followed (a home on a second drive), so that only a link
// as the file itself is refused. Absolute, so that no name is ever read as an SQLite address ("file:...",
// ":memory:").
std::filesystem::path InResolvedFolder(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path file = std::filesystem::absolute(path, error);
    std::filesystem::create_directories(file.parent_path(), error);
    const std::filesystem::path folder = std::filesystem::canonical(file.parent_path(), error);
    return error ? file : folder / file.filename();
}

std::filesystem::path FreeAsideName(const std::filesystem::path& path)
{
    for (int number = 1;; ++number)
    {
        std::filesystem::path aside = path;
        aside += ".damaged-" + std::to_string(number);
        std::error_code ignored;
        if (!std::filesystem::exists(aside, ignored))
        {
            return aside;
        }
    }
}

// Moves the file and its side files out of the way, so the fresh store cannot pick up a stale journal.
std::optional<std::filesystem::path> SetAside(const std::filesystem::path& path)
{
    const std::filesystem::path aside = FreeAsideName(path);
    std::error_code error;
    std::filesystem::rename(path, aside, error);
    if (error)
    {
        return std::nullopt;
    }
    for (const char* suffix : kSideFileSuffixes)
    {
        std::filesystem::path sideFile = path;
        sideFile += suffix;
        std::filesystem::path sideAside = aside;
        sideAside += suffix;
        if (std::filesystem::exists(sideFile, error))
        {
            std::filesystem::rename(sideFile, sideAside, error);
            if (error)
            {
                std::filesystem::remove(sideFile, error);
            }
        }
    }
    return aside;
}

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
    {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// The journal's running checksum over 8-byte steps, in the byte order its header names.
class JournalChecksum
{
public:
    explicit JournalChecksum(bool bigEndian) : m_bigEndian(bigEndian) {}

    void Add(const std::string& bytes, std::size_t at, std::size_t size)
    {
        for (std::size_t i = at; i + 8 <= at + size; i += 8)
        {
            m_first += Word(bytes, i) + m_second;
            m_second += Word(bytes, i + 4) + m_first;
        }
    }
    bool Matches(const std::string& bytes, std::size_t at) const
    {
        return BigEndian32(bytes, at) == m_first && BigEndian32(bytes, at + 4) == m_second;
    }

private:
    std::uint32_t Word(const std::string& bytes, std::size_t at) const
    {
        const std::uint32_t big = BigEndian32(bytes, at);
        return m_bigEndian ? big : __builtin_bswap32(big);
    }

    bool m_bigEndian;
    std::uint32_t m_first = 0;
    std::uint32_t m_second = 0;
};

// The journal's first word: its checksums are summed over little- or big-endian words.
constexpr std::uint32_t kJournalLittleEndian = 0x377f0682;
constexpr std::uint32_t kJournalBigEndian = 0x377f0683;
constexpr std::size_t kJournalHeaderSize = 32;
constexpr std::size_t kFrameHeaderSize = 24;
constexpr std::size_t kStoreHeaderSize = 100;
// Where the store's header keeps its page size and its write number (the header's user version).
constexpr std::size_t kPageSizeAt = 16;
constexpr std::size_t kWriteNumberAt = 60;

// What a reopening would replay from the journal: the committed frames, those whose salts match the journal's
// header and whose running checksums hold, and the write numbers that their copies of the first page carry.
struct JournalContent
{
    std::uint32_t pageSize = 0;
    bool committed = false;
    std::optional<std::uint32_t> firstWrite;
    std::optional<std::uint32_t> lastWrite;
};

JournalContent ReadJournal(const std::string& bytes)
{
    JournalContent content;
    const std::uint32_t magic = bytes.size() >= kJournalHeaderSize ? BigEndian32(bytes, 0) : 0;
    if (magic != kJournalLittleEndian && magic != kJournalBigEndian)
    {
        return content;
    }
    JournalChecksum checksum(magic == kJournalBigEndian);
    checksum.Add(bytes, 0, 24);
    content.pageSize = BigEndian32(bytes, 8);
    if (!checksum.Matches(bytes, 24) || content.pageSize < 512)
    {
        return content;
    }
    std::optional<std::uint32_t> firstWrite;
    std::optional<std::uint32_t> lastWrite;
    for (std::size_t frame = kJournalHeaderSize; frame + kFrameHeaderSize + content.pageSize <= bytes.size();
         frame += kFrameHeaderSize + content.pageSize)
    {
        checksum.Add(bytes, frame, 8);
        checksum.Add(bytes, frame + kFrameHeaderSize, content.pageSize);
        if (bytes.compare(frame + 8, 8, bytes, 16, 8) != 0 || !checksum.Matches(bytes, frame + 16))
        {
            break;
        }
        if (BigEndian32(bytes, frame) == 1)
        {
            const std::uint32_t write = BigEndian32(bytes, frame + kFrameHeaderSize + kWriteNumberAt);
            firstWrite = firstWrite.value_or(write);
            lastWrite = write;
        }
        if (BigEndian32(bytes, frame + 4) != 0)
        {
            content.committed = true;
            content.firstWrite = firstWrite;
            content.lastWrite = lastWrite;
        }
    }
    return content;
}

// Every write of the store carries the next write number in its first page, so a journal ties itself to the
// store it was written on: it began on a store holding the number before its first, and a checkpoint since then
// leaves the store at one of the numbers in between. A store put back from elsewhere (a backup, another
// player's) holds some other number. A journal without numbers (nothing committed, or from an older game) has
// nothing to tell and is left to SQLite.
bool JournalBelongsToStore(const std::string& store, const JournalContent& journal)
{
    if (!journal.committed || !journal.firstWrite || store.size() < kStoreHeaderSize)
    {
        return true;
    }
    const std::uint32_t storedPageSize = BigEndian32(store, kPageSizeAt) >> 16;
    if ((storedPageSize == 1 ? 65536 : storedPageSize) != journal.pageSize)
    {
        return false;
    }
    const std::int64_t storeWrite = BigEndian32(store, kWriteNumberAt);
    return storeWrite >= std::int64_t{*journal.firstWrite} - 1 && storeWrite <= std::int64_t{*journal.lastWrite};
}

// A journal left beside a store that was put back from a backup would silently replace what was put back. Only
// the files' contents decide: a change of permissions, owner or times says nothing about them.
void SetAsideStaleJournal(const std::filesystem::path& path)
{
    std::filesystem::path journal = path;
    journal += "-wal";
    std::error_code error;
    if (!std::filesystem::is_regular_file(journal, error) ||
        JournalBelongsToStore(FileBytes(path), ReadJournal(FileBytes(journal))))
    {
        return;
    }
    std::filesystem::path aside = journal;
    aside += ".stale";
    std::filesystem::rename(journal, aside, error);
    std::filesystem::path index = path;
    index += "-shm";
    std::filesystem::remove(index, error);
    Log::Write("store " + path.string() + " does not match its journal; moved the journal to " + aside.string() +
               " instead of replaying it");
}

void AddSalvage(sqlite3* db, const Salvage& salvage)
{
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO tessera_values (key, value) VALUES (?1, ?2)", -1, &insert, nullptr);
    Execute(db, "BEGIN");
    for (const auto& [key, value] : salvage)
    {
        StatementUse use(insert);
        use.Bind(1, key);
        std::visit([&use](const auto& v) { use.Bind(2, v); }, value);
        use.Step();
    }
    Execute(db, "COMMIT");
    sqlite3_finalize(insert);
}

// A plain file (or none yet) at the path: the usual way first, then with the journal's index in memory, then read
// as a file that nothing changes, so that a healthy store is read whatever stands in its journal's way.
OpenAttempt TryEveryWay(const std::filesystem::path& file)
{
    SetAsideStaleJournal(file);
    OpenAttempt attempt = TryOpen(file);
    std::error_code ignored;
    if (attempt.problem != OpenProblem::Unavailable || !std::filesystem::is_regular_file(file, ignored))
    {
        return attempt;
    }
    attempt = TryOpen(file, JournalIndex::Private);
    if (attempt.problem != OpenProblem::Unavailable)
    {
        return attempt;
    }
    const std::string reason = attempt.reason;
    attempt = TryOpenUnchanging(file);
    attempt.reason = attempt.problem == OpenProblem::ReadOnly ? reason : attempt.reason;
    return attempt;
}

} // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path)
{
    const std::filesystem::path file = InResolvedFolder(path);

    const std::string refusal = NotARegularFile(file);
    OpenAttempt attempt = refusal.empty() ? TryEveryWay(file) : OpenAttempt{nullptr, OpenProblem::Unavailable, refusal};
    if (attempt.problem == OpenProblem::Damaged)
    {
        const Salvage salvage = SalvageEveryRow(file);
        const std::string reason = attempt.reason;
        const std::optional<std::filesystem::path> aside = SetAside(file);
        if (aside)
        {
            attempt = TryOpen(file);
            if (attempt.db != nullptr)
            {
                AddSalvage(attempt.db, salvage);
            }
            Log::Write("store " + path + " was damaged (" + reason + "); moved it to " + aside->string() +
                       " and kept " + std::to_string(salvage.size()) + " readable values");
        }
    }
    if (attempt.problem == OpenProblem::ReadOnly)
    {
        Log::Write("store " + path + " is read but cannot be saved (" + attempt.reason + ")");
        return std::unique_ptr<SqliteStore>(new SqliteStore(attempt.db, path, file, Saving::WhenWritable));
    }
    if (attempt.db == nullptr)
    {
        Log::Write("store " + path + " cannot be used (" + attempt.reason + "); progress is kept in memory only");
        attempt = TryOpen(":memory:");
        return std::unique_ptr<SqliteStore>(new SqliteStore(attempt.db, path, file, Saving::InMemory));
    }
    return std::unique_ptr<SqliteStore>(new SqliteStore(attempt.db, path, file, Saving::Now));
}

SqliteStore::SqliteStore(sqlite3* db, std::string path, std::filesystem::path file, Saving saving)
    : m_path(std::move(path)), m_file(std::move(file)), m_saving(saving)
{
    Attach(db);
}

SqliteStore::~SqliteStore()
{
    Detach();
}

void SqliteStore::Attach(sqlite3* db)
{
    m_db = db;
    WaitWhileBusy(m_db, m_busyTimeout);
    m_has = Prepare("SELECT 1 FROM tessera_values WHERE key = ?1");
    m_get = Prepare("SELECT value FROM tessera_values WHERE key = ?1");
    m_set = Prepare("INSERT INTO tessera_values (key, value) VALUES (?1, ?2) "
                    "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    m_delete = Prepare("DELETE FROM tessera_values WHERE key = ?1");
    m_deleteAll = Prepare("DELETE FROM tessera_values");
    std::vector<std::string> writeNumber;
    if (QueryTexts(m_db, "PRAGMA user_version", writeNumber) == SQLITE_OK && !writeNumber.empty())
    {
        m_writeNumber = static_cast<std::uint32_t>(std::stoll(writeNumber.front()));
    }
}

void SqliteStore::SetBusyTimeout(std::chrono::milliseconds timeout)
{
    m_busyTimeout = timeout;
    WaitWhileBusy(m_db, m_busyTimeout);
}

void SqliteStore::Detach()
{
    for (sqlite3_stmt* statement : {m_has, m_get, m_set, m_delete, m_deleteAll})
    {
        sqlite3_finalize(statement);
    }
    sqlite3_close(m_db);
}

void SqliteStore::ReopenIfWritable()
{
    if (!NotARegularFile(m_file).empty())
    {
        return;
    }
    std::error_code ignored;
    std::filesystem::create_directories(m_file.parent_path(), ignored);
    OpenAttempt attempt = TryOpen(m_file);
    // A store in memory moves to a file only while the file holds nothing: the session's writes are all it knows
    // of, and saving them over values it never read would lose those.
    std::vector<std::string> anyKey;
    if (attempt.problem != OpenProblem::None ||
        (m_saving == Saving::InMemory &&
         (QueryTexts(attempt.db, "SELECT key FROM tessera_values LIMIT 1", anyKey) != SQLITE_OK || !anyKey.empty())))
    {
        sqlite3_close(attempt.db);
        return;
    }
    Detach();
    Attach(attempt.db);
    m_saving = Saving::Now;
}

sqlite3_stmt* SqliteStore::Prepare(const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
    {
        ReportFailure("preparing");
    }
    return statement;
}

void SqliteStore::ReportFailure(const char* action) const
{
    if (m_failureLogged)
    {
        return;
    }
    m_failureLogged = true;
    Log::Write("store " + m_path + ": " + action + " failed (" + sqlite3_errmsg(m_db) +
               "); the game retries, and further store failures are not logged");
}

std::optional<PendingWrites::Value> SqliteStore::Read(const std::string& key) const
{
    if (const auto pending = m_pending.Lookup(key))
    {
        return *pending;
    }
    StatementUse use(m_get);
    const int result = use.Bind(1, key).Step();
    if (result != SQLITE_ROW)
    {
        if (result != SQLITE_DONE)
        {
            ReportFailure("reading");
        }
        return std::nullopt;
    }
    return ColumnValue(key, use.Get(), 0);
}

bool SqliteStore::HasKey(const std::string& key) const
{
    if (const auto pending = m_pending.Lookup(key))
    {
        return pending->has_value();
    }
    StatementUse use(m_has);
    const int result = use.Bind(1, key).Step();
    if (result != SQLITE_ROW && result != SQLITE_DONE)
    {
        ReportFailure("reading");
    }
    return result == SQLITE_ROW;
}

int SqliteStore::GetInt(const std::string& key, int defaultValue) const
{
    const std::optional<PendingWrites::Value> value = Read(key);
    return value && std::holds_alternative<int>(*value) ? std::get<int>(*value) : defaultValue;
}

std::string SqliteStore::GetString(const std::string& key, const std::string& defaultValue) const
{
    const std::optional<PendingWrites::Value> value = Read(key);
    return value && std::holds_alternative<std::string>(*value) ? std::get<std::string>(*value) : defaultValue;
}

void SqliteStore::SetInt(const std::string& key, int value)
{
    m_pending.Set(key, value);
    Save();
}

void SqliteStore::SetString(const std::string& key, const std::string& value)
{
    m_pending.Set(key, value);
    Save();
}

void SqliteStore::DeleteKey(const std::string& key)
{
    m_pending.Delete(key);
    Save();
}

void SqliteStore::DeleteAll()
{
    m_pending.DeleteAll();
    Save();
}

bool SqliteStore::HasUnsavedWrites() const
{
    return m_saving == Saving::InMemory || !m_pending.Empty();
}

void SqliteStore::RetryUnsaved()
{
    // Only here, every few seconds at most: opening checks the whole file.
    if (m_saving != Saving::Now)
    {
        ReopenIfWritable();
    }
    Save();
}

void SqliteStore::Save()
{
    if (m_pending.Empty() || m_saving == Saving::InMemory)
    {
        return;
    }
    if (!WritePending())
    {
        ReportFailure("writing");
        Execute(m_db, "ROLLBACK");
        return;
    }
    m_pending.Clear();
    if (m_failureLogged)
    {
        m_failureLogged = false;
        Log::Write("store " + m_path + ": writes are saved again");
    }
}

bool SqliteStore::WritePending()
{
    if (Execute(m_db, "BEGIN IMMEDIATE") != SQLITE_OK)
    {
        return false;
    }
    const std::uint32_t writeNumber = NextWriteNumber(m_writeNumber);
    const std::string numbering = "PRAGMA user_version = " + std::to_string(writeNumber);
    if (Execute(m_db, numbering.c_str()) != SQLITE_OK)
    {
        return false;
    }
    if (m_pending.DeletesAll() && StatementUse(m_deleteAll).Step() != SQLITE_DONE)
    {
        return false;
    }
    for (const auto& [key, value] : m_pending.Changes())
    {
        StatementUse use(value ? m_set : m_delete);
        use.Bind(1, key);
        if (value)
        {
            std::visit([&use](const auto& v) { use.Bind(2, v); }, *value);
        }
        if (use.Step() != SQLITE_DONE)
        {
            return false;
        }
    }
    if (Execute(m_db, "COMMIT") != SQLITE_OK)
    {
        return false;
    }
    m_writeNumber = writeNumber;
    return true;
}

} // namespace tessera
