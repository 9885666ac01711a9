#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace tessera
{

// Writes that a store could not save yet, kept so that the game reads back what it wrote and the next attempt
// saves all of them together. A key maps to its newest value, or to nothing when it was deleted.
class PendingWrites
{
public:
    using Value = std::variant<int, std::string>;

    // What a read of the key sees: a value, a deletion (an empty optional), or nullopt when nothing is pending
    // and the store's own copy answers.
    std::optional<std::optional<Value>> Lookup(const std::string& key) const;

    void Set(const std::string& key, Value value);
    void Delete(const std::string& key);
    void DeleteAll();

    bool Empty() const { return !m_deleteAll && m_changes.empty(); }
    bool DeletesAll() const { return m_deleteAll; }
    const std::map<std::string, std::optional<Value>>& Changes() const { return m_changes; }
    void Clear();

private:
    bool m_deleteAll = false;
    std::map<std::string, std::optional<Value>> m_changes;
};

} // namespace tessera
