#pragma once

#include "engine/store/KeyValueStore.h"

#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace tessera
{

// The player's data on disk. Every write is committed before the call returns, so progress survives a crash or
// the app being killed.
class SqliteStore final : public KeyValueStore
{
public:
    // Opens (creating if needed) the store file. A damaged or foreign file never stops the game: it is renamed
    // aside ("<path>.damaged-<n>", with its side files), one log line says so, and a fresh empty store is used.
    // If no file can be used at all, the store lives in memory for this session.
    static std::unique_ptr<SqliteStore> Open(const std::string& path);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    void SetInt(const std::string& key, int value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;

private:
    SqliteStore(sqlite3* db, std::string path);
    sqlite3_stmt* Prepare(const char* sql);
    // A failing disk must not crash the game or flood the log: the first failure is logged, later ones are not.
    void ReportFailure(const char* action) const;

    sqlite3* m_db;
    std::string m_path;
    mutable bool m_failureLogged = false;
    sqlite3_stmt* m_has;
    sqlite3_stmt* m_get;
    sqlite3_stmt* m_set;
    sqlite3_stmt* m_delete;
    sqlite3_stmt* m_deleteAll;
};

} // namespace tessera
