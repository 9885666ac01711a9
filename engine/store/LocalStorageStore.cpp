/*
 * Keeps the player's values in the page's localStorage and holds back the writes it refuses. Each
 * change is first recorded in m_pending and then flushed by RetryUnsaved, which leaves there only
 * what failed. Reads ask m_pending before the page, so the newest value wins even while it is
 * unsaved.
 */
#ifdef __EMSCRIPTEN__

#include "engine/store/LocalStorageStore.h"

#include "engine/store/StoredInt.h"

#include <cstdlib>
#include <emscripten.h>
#include <optional>
#include <string>
#include <variant>

namespace tessera
{

namespace
{

// A page that forbids storage (private windows, blocked cookies) throws; the game then plays unsaved.
// clang-format off
EM_JS(char*, StorageGet, (const char* key), {
    try {
        // A missing item and blocked storage both answer 0, so callers see either as an absent
        // key.
        var value = window.localStorage.getItem(UTF8ToString(key));
        if (value === null) return 0;
        // One byte more for the terminating zero, which lengthBytesUTF8 does not count.
        var size = lengthBytesUTF8(value) + 1;
        // Allocated on the C heap; Read copies the text and frees it.
        var text = _malloc(size);
        stringToUTF8(value, text, size);
        return text;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// Each answers 1 when the page stored the change, 0 when it refused (a full quota, storage blocked).
// The page's JavaScript, which the formatter would read as C++, stays as written.
// clang-format off
EM_JS(int, StorageSet, (const char* key, const char* value), {
    try { window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value)); return 1; } catch (e) { return 0; }
});

EM_JS(int, StorageRemove, (const char* key), {
    try { window.localStorage.removeItem(UTF8ToString(key)); return 1; } catch (e) { return 0; }
});

EM_JS(int, StorageRemovePrefix, (const char* prefix), {
    try {
        var p = UTF8ToString(prefix);
        // Names are collected first because a removal may shift the indexes: with item 0 gone, the
        // old item 1 could become item 0 and be skipped.
        var doomed = [];
        for (var i = 0; i < window.localStorage.length; ++i) {
            var k = window.localStorage.key(i);
            if (k.indexOf(p) === 0) doomed.push(k);
        }
        doomed.forEach(function(k) { window.localStorage.removeItem(k); });
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

std::string Encoded(const PendingWrites::Value& value)
{
    if (std::holds_alternative<int>(value))
    {
        return StoredIntText(std::get<int>(value));
    }
    return "s:" + std::get<std::string>(value);
}

std::optional<std::string> Read(const std::string& item)
{
    char* raw = StorageGet(item.c_str());
    if (!raw)
    {
        return std::nullopt;
    }
    std::string value(raw);
    std::free(raw);
    return value;
}

} // namespace

LocalStorageStore::LocalStorageStore(std::string prefix) : m_prefix(std::move(prefix))
{
}

std::optional<std::string> LocalStorageStore::ReadItem(const std::string& key) const
{
    if (const auto pending = m_pending.Lookup(key))
    {
        // A pending deletion answers "absent" here, without asking the page, which may still hold
        // the old value.
        return *pending ? std::optional<std::string>(Encoded(**pending)) : std::nullopt;
    }
    return Read(m_prefix + key);
}

bool LocalStorageStore::HasKey(const std::string& key) const
{
    return ReadItem(key).has_value();
}

int LocalStorageStore::GetInt(const std::string& key, int defaultValue) const
{
    const std::optional<std::string> value = ReadItem(key);
    return value ? StoredIntFromText(key, *value).value_or(defaultValue) : defaultValue;
}

std::string LocalStorageStore::GetString(const std::string& key, const std::string& defaultValue) const
{
    auto value = ReadItem(key);
    // Matches only at the start: "s:hi" gives "hi", while an integer's text gives the default.
    return value && value->rfind("s:", 0) == 0 ? value->substr(2) : defaultValue;
}

void LocalStorageStore::SetInt(const std::string& key, int value)
{
    m_pending.Set(key, value);
    RetryUnsaved();
}

void LocalStorageStore::SetString(const std::string& key, const std::string& value)
{
    m_pending.Set(key, value);
    RetryUnsaved();
}

void LocalStorageStore::DeleteKey(const std::string& key)
{
    m_pending.Delete(key);
    RetryUnsaved();
}

void LocalStorageStore::DeleteAll()
{
    m_pending.DeleteAll();
    RetryUnsaved();
}

// Sends everything waiting, not just the latest change, so any later write also retries the
// earlier refused ones.
void LocalStorageStore::RetryUnsaved()
{
    // The wipe must go first, or it would erase the changes recorded after it. If it is refused,
    // nothing else is tried and all of it stays pending.
    if (m_pending.DeletesAll() && StorageRemovePrefix(m_prefix.c_str()) == 0)
    {
        return;
    }
    bool saved = true;
    // Starts without the delete-all mark, since a requested wipe has succeeded by now; repeating
    // it later would erase the items saved below. If one of three changes is refused, only that
    // one is kept.
    PendingWrites waiting;
    for (const auto& [key, value] : m_pending.Changes())
    {
        const std::string item = m_prefix + key;
        if ((value ? StorageSet(item.c_str(), Encoded(*value).c_str()) : StorageRemove(item.c_str())) == 0)
        {
            saved = false;
            value ? waiting.Set(key, *value) : waiting.Delete(key);
        }
    }
    m_pending = saved ? PendingWrites() : waiting;
}

} // namespace tessera

#endif
