/*
 * Implements the store on a single map from key to an int or a string. Nothing here can fail to
 * save, so it keeps no pending writes.
 */
#include "engine/store/MemoryStore.h"

namespace tessera
{

bool MemoryStore::HasKey(const std::string& key) const
{
    return m_values.contains(key);
}

int MemoryStore::GetInt(const std::string& key, int defaultValue) const
{
    const auto found = m_values.find(key);
    // The kind is checked before std::get, which would throw on a string.
    if (found == m_values.end() || !std::holds_alternative<int>(found->second))
    {
        return defaultValue;
    }
    return std::get<int>(found->second);
}

std::string MemoryStore::GetString(const std::string& key, const std::string& defaultValue) const
{
    const auto found = m_values.find(key);
    if (found == m_values.end() || !std::holds_alternative<std::string>(found->second))
    {
        return defaultValue;
    }
    return std::get<std::string>(found->second);
}

void MemoryStore::SetInt(const std::string& key, int value)
{
    // Replaces the whole variant, so a string under this key gives way to the integer.
    m_values.insert_or_assign(key, value);
}

void MemoryStore::SetString(const std::string& key, const std::string& value)
{
    m_values.insert_or_assign(key, value);
}

void MemoryStore::DeleteKey(const std::string& key)
{
    // Erasing an absent key does nothing.
    m_values.erase(key);
}

void MemoryStore::DeleteAll()
{
    m_values.clear();
}

} // namespace tessera
