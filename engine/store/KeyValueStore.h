#pragma once

#include <optional>
#include <string>

namespace tessera
{

// Small persistent player data (settings, progress, counters). A key holds either an int or a string; writing
// the other kind replaces it, and reading the wrong kind gives the default.
class KeyValueStore
{
public:
    virtual ~KeyValueStore() = default;

    virtual bool HasKey(const std::string& key) const = 0;
    virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;

    // Writes that have not reached lasting storage yet (a full disk, a read-only file, a store in memory). The
    // game reads back what it wrote either way; the player is told that progress is not being saved.
    virtual bool HasUnsavedWrites() const { return false; }
    // Tries once more to save what is waiting.
    virtual void RetryUnsaved() {}
};

// Where the game keeps its files: $XDG_DATA_HOME/tessera, else ~/.local/share/tessera, with the account's home
// from the password database when HOME is unset. Created if missing. Nullopt when the account has no home.
std::optional<std::string> DefaultDataDirectory();

} // namespace tessera
