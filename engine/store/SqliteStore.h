#pragma once

#include "engine/store/KeyValueStore.h"
#include "engine/store/PendingWrites.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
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
    // Opens (creating if needed) the store file, always as a plain path. A damaged or foreign file never stops
    // the game: every value that can still be read is kept, the file is renamed aside ("<path>.damaged-<n>", with
    // its side files), one log line says so, and a fresh store holding what was kept is used. A healthy file that
    // cannot be written (another owner, a read-only folder) is read and left as it is. One whose journal index
    // cannot be made beside it (a file size limit, a full disk) keeps the index in memory and saves as usual, or as
    // soon as writing works again; one whose journal cannot be used at all is read and saved once it can be. A journal
    // that its contents show was not written on this store (a store put back from a backup) is renamed aside rather
    // than replayed over it. If no file can be used at all, or the path is not a regular file, the store lives in
    // memory for this session.
    static std::unique_ptr<SqliteStore> Open(const std::string& path);

    // How long a write waits for another program that holds the file for a moment (a backup tool) before it
    // counts as failed: waiting a little beats failing the write.
    static constexpr std::chrono::milliseconds kDefaultBusyTimeout{1000};
    void SetBusyTimeout(std::chrono::milliseconds timeout);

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
    bool HasUnsavedWrites() const override;
    void RetryUnsaved() override;

private:
    enum class Saving
    {
        Now,          // the file takes every write
        WhenWritable, // the file was read but cannot be written yet: each retry opens it afresh to see if it can
        InMemory,     // no file could be used: each retry tries again, and takes a file that holds nothing yet
    };

    SqliteStore(sqlite3* db, std::string path, std::filesystem::path file, Saving saving);
    void Attach(sqlite3* db);
    void Detach();
    void ReopenIfWritable();
    sqlite3_stmt* Prepare(const char* sql);
    std::optional<PendingWrites::Value> Read(const std::string& key) const;
    // Writes everything pending in one transaction; on failure it all stays pending for the next attempt.
    void Save();
    bool WritePending();
    // A failing disk must not crash the game or flood the log: the first failure of a spell is logged, and so
    // is the recovery.
    void ReportFailure(const char* action) const;

    sqlite3* m_db = nullptr;
    std::chrono::milliseconds m_busyTimeout = kDefaultBusyTimeout;
    std::string m_path;
    std::filesystem::path m_file;
    Saving m_saving;
    PendingWrites m_pending;
    mutable bool m_failureLogged = false;
    // The number the last saved write carried (see the journal's tie to its store).
    std::uint32_t m_writeNumber = 0;
    sqlite3_stmt* m_has = nullptr;
    sqlite3_stmt* m_get = nullptr;
    sqlite3_stmt* m_set = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_deleteAll = nullptr;
};

} // namespace tessera
