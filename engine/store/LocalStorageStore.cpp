#ifdef __EMSCRIPTEN__

#include "engine/store/LocalStorageStore.h"

#include <emscripten.h>

#include <cstdlib>
#include <optional>

namespace tessera
{

namespace
{

// A page that forbids storage (private windows, blocked cookies) throws; the game then plays unsaved.
EM_JS(char*, StorageGet, (const char* key), {
    try {
        var value = window.localStorage.getItem(UTF8ToString(key));
        if (value === null) return 0;
        var size = lengthBytesUTF8(value) + 1;
        var text = _malloc(size);
        stringToUTF8(value, text, size);
        return text;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, StorageSet, (const char* key, const char* value), {
    try { window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value)); } catch (e) {}
});

EM_JS(void, StorageRemove, (const char* key), {
    try { window.localStorage.removeItem(UTF8ToString(key)); } catch (e) {}
});

EM_JS(void, StorageRemovePrefix, (const char* prefix), {
    try {
        var p = UTF8ToString(prefix);
        var doomed = [];
        for (var i = 0; i < window.localStorage.length; ++i) {
            var k = window.localStorage.key(i);
            if (k.indexOf(p) === 0) doomed.push(k);
        }
        doomed.forEach(function(k) { window.localStorage.removeItem(k); });
    } catch (e) {}
});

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

LocalStorageStore::LocalStorageStore(std::string prefix)
    : m_prefix(std::move(prefix))
{
}

bool LocalStorageStore::HasKey(const std::string& key) const
{
    return Read(m_prefix + key).has_value();
}

int LocalStorageStore::GetInt(const std::string& key, int defaultValue) const
{
    auto value = Read(m_prefix + key);
    if (!value || value->rfind("i:", 0) != 0)
    {
        return defaultValue;
    }
    char* end = nullptr;
    long parsed = std::strtol(value->c_str() + 2, &end, 10);
    return end && *end == '\0' ? static_cast<int>(parsed) : defaultValue;
}

std::string LocalStorageStore::GetString(const std::string& key, const std::string& defaultValue) const
{
    auto value = Read(m_prefix + key);
    return value && value->rfind("s:", 0) == 0 ? value->substr(2) : defaultValue;
}

void LocalStorageStore::SetInt(const std::string& key, int value)
{
    StorageSet((m_prefix + key).c_str(), ("i:" + std::to_string(value)).c_str());
}

void LocalStorageStore::SetString(const std::string& key, const std::string& value)
{
    StorageSet((m_prefix + key).c_str(), ("s:" + value).c_str());
}

void LocalStorageStore::DeleteKey(const std::string& key)
{
    StorageRemove((m_prefix + key).c_str());
}

void LocalStorageStore::DeleteAll()
{
    StorageRemovePrefix(m_prefix.c_str());
}

} // namespace tessera

#endif
