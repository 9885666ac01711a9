#include "engine/store/SqliteStore.h"

#include "engine/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>
#include <system_error>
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
    Damaged,     // the file is there but is not a healthy store of ours: set it aside
    Unavailable, // the file cannot be used at all (no permission, no such folder, locked)
};

struct OpenAttempt
{
    sqlite3* db = nullptr;
    OpenProblem problem = OpenProblem::None;
    std::string reason;
};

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

// Opens the file and makes sure it is a healthy store of ours, creating the table in a new or empty file.
OpenAttempt TryOpen(const std::string& path)
{
    sqlite3* db = nullptr;
    int result = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result != SQLITE_OK)
    {
        return Fail(db, ProblemOf(result), sqlite3_errmsg(db));
    }
    sqlite3_extended_result_codes(db, 1);
    // Reading the schema is the first access to the file: a foreign or garbage file fails here.
    std::vector<std::string> tables;
    result = QueryTexts(db, "SELECT sql FROM sqlite_schema WHERE type = 'table'", tables);
    if (result != SQLITE_OK)
    {
        // A header that names a schema format this SQLite cannot read is a damaged store too, not a busy one.
        const std::string reason = sqlite3_errmsg(db);
        return Fail(db, reason == "unsupported file format" ? OpenProblem::Damaged : ProblemOf(result), reason);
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
    if (!tables.empty() && tables != std::vector<std::string>{kCreateTable})
    {
        return Fail(db, OpenProblem::Damaged, "not a Tessera store");
    }
    // A header that forbids writing (a write version above 2) would lose every write from now on.
    if (sqlite3_db_readonly(db, "main") == 1)
    {
        return Fail(db, OpenProblem::Damaged, "the file cannot be written");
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
        return Fail(db, ProblemOf(result), sqlite3_errmsg(db));
    }
    OpenAttempt attempt;
    attempt.db = db;
    return attempt;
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

} // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);

    OpenAttempt attempt = TryOpen(path);
    if (attempt.problem == OpenProblem::Damaged)
    {
        const std::optional<std::filesystem::path> aside = SetAside(path);
        if (aside)
        {
            Log::Write("store " + path + " was unreadable (" + attempt.reason + "); moved it to " + aside->string() +
                       " and started empty");
            attempt = TryOpen(path);
        }
    }
    if (attempt.db == nullptr)
    {
        Log::Write("store " + path + " cannot be used (" + attempt.reason + "); progress is kept in memory only");
        attempt = TryOpen(":memory:");
    }
    return std::unique_ptr<SqliteStore>(new SqliteStore(attempt.db, path));
}

SqliteStore::SqliteStore(sqlite3* db, std::string path)
    : m_db(db),
      m_path(std::move(path)),
      m_has(Prepare("SELECT 1 FROM tessera_values WHERE key = ?1")),
      m_get(Prepare("SELECT value FROM tessera_values WHERE key = ?1")),
      m_set(Prepare("INSERT INTO tessera_values (key, value) VALUES (?1, ?2) "
                    "ON CONFLICT (key) DO UPDATE SET value = excluded.value")),
      m_delete(Prepare("DELETE FROM tessera_values WHERE key = ?1")),
      m_deleteAll(Prepare("DELETE FROM tessera_values"))
{
}

SqliteStore::~SqliteStore()
{
    for (sqlite3_stmt* statement : {m_has, m_get, m_set, m_delete, m_deleteAll})
    {
        sqlite3_finalize(statement);
    }
    sqlite3_close(m_db);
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
               "); further store failures are not logged");
}

bool SqliteStore::HasKey(const std::string& key) const
{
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
    StatementUse use(m_get);
    const int result = use.Bind(1, key).Step();
    if (result != SQLITE_ROW)
    {
        if (result != SQLITE_DONE)
        {
            ReportFailure("reading");
        }
        return defaultValue;
    }
    if (sqlite3_column_type(use.Get(), 0) != SQLITE_INTEGER)
    {
        return defaultValue;
    }
    const sqlite3_int64 value = sqlite3_column_int64(use.Get(), 0);
    return value >= INT_MIN && value <= INT_MAX ? static_cast<int>(value) : defaultValue;
}

std::string SqliteStore::GetString(const std::string& key, const std::string& defaultValue) const
{
    StatementUse use(m_get);
    const int result = use.Bind(1, key).Step();
    if (result != SQLITE_ROW)
    {
        if (result != SQLITE_DONE)
        {
            ReportFailure("reading");
        }
        return defaultValue;
    }
    if (sqlite3_column_type(use.Get(), 0) != SQLITE_TEXT)
    {
        return defaultValue;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(use.Get(), 0));
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(use.Get(), 0)));
}

void SqliteStore::SetInt(const std::string& key, int value)
{
    StatementUse use(m_set);
    if (use.Bind(1, key).Bind(2, value).Step() != SQLITE_DONE)
    {
        ReportFailure("writing");
    }
}

void SqliteStore::SetString(const std::string& key, const std::string& value)
{
    StatementUse use(m_set);
    if (use.Bind(1, key).Bind(2, value).Step() != SQLITE_DONE)
    {
        ReportFailure("writing");
    }
}

void SqliteStore::DeleteKey(const std::string& key)
{
    StatementUse use(m_delete);
    if (use.Bind(1, key).Step() != SQLITE_DONE)
    {
        ReportFailure("deleting");
    }
}

void SqliteStore::DeleteAll()
{
    StatementUse use(m_deleteAll);
    if (use.Step() != SQLITE_DONE)
    {
        ReportFailure("deleting");
    }
}

} // namespace tessera
