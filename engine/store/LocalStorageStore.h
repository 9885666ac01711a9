#pragma once

#ifdef __EMSCRIPTEN__

#include "engine/store/KeyValueStore.h"
#include "engine/store/PendingWrites.h"

#include <optional>
#include <string>

namespace tessera
{

// The browser's store: the page's localStorage, one item per key under a prefix. Integers are kept as
// "i:<digits>" and strings as "s:<text>", so a key holds one kind at a time as on the desktop. A write the page
// refuses (its storage full or blocked) is kept and tried again, as on the desktop.
class LocalStorageStore final : public KeyValueStore
{
public:
    explicit LocalStorageStore(std::string prefix = "tessera.");

    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    void SetInt(const std::string& key, int value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    bool HasUnsavedWrites() const override { return !m_pending.Empty(); }
    void RetryUnsaved() override;

private:
    std::optional<std::string> ReadItem(const std::string& key) const;

    std::string m_prefix;
    PendingWrites m_pending;
};

} // namespace tessera

#endif
