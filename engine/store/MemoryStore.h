#pragma once

#include "engine/store/KeyValueStore.h"

#include <map>
#include <string>
#include <variant>

namespace tessera
{

// A store that lives only as long as the object; for tests and as a stand-in when nothing may be written.
class MemoryStore final : public KeyValueStore
{
public:
    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    void SetInt(const std::string& key, int value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;

private:
    std::map<std::string, std::variant<int, std::string>> m_values;
};

} // namespace tessera
