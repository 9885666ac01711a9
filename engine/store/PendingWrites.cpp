/*
 * Records unsaved changes as a delete-all mark plus a map of the changes made after it, which
 * Lookup therefore consults first.
 */
#include "engine/store/PendingWrites.h"

namespace tessera
{

std::optional<std::optional<PendingWrites::Value>> PendingWrites::Lookup(const std::string& key) const
{
    const auto found = m_changes.find(key);
    if (found != m_changes.end())
    {
        return found->second;
    }
    if (m_deleteAll)
    {
        return std::optional<Value>();
    }
    return std::nullopt;
}

void PendingWrites::Set(const std::string& key, Value value)
{
    m_changes[key] = std::move(value);
}

void PendingWrites::Delete(const std::string& key)
{
    // The entry stays as a marker; erasing it would let the store's old value show again.
    m_changes[key] = std::nullopt;
}

void PendingWrites::DeleteAll()
{
    m_deleteAll = true;
    m_changes.clear();
}

void PendingWrites::Clear()
{
    m_deleteAll = false;
    m_changes.clear();
}

} // namespace tessera
