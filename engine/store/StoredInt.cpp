/*
 * Turns a stored number or its prefixed text into an int or an empty optional; the text path
 * parses into 64 bits and hands the result to the numeric path, so both share one range check.
 */
#include "engine/store/StoredInt.h"

#include "engine/Log.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace tessera
{

namespace
{

constexpr std::string_view kIntPrefix = "i:";

void LogOutOfRange(const std::string& key, std::string_view stored)
{
    Log::Write("store: " + key + " holds " + std::string(stored) + ", beyond the range of an integer; read as " +
               "absent");
}

} // namespace

std::optional<int> StoredIntFrom(const std::string& key, std::int64_t stored)
{
    if (stored < std::numeric_limits<int>::min() || stored > std::numeric_limits<int>::max())
    {
        LogOutOfRange(key, std::to_string(stored));
        return std::nullopt;
    }
    return static_cast<int>(stored);
}

std::optional<int> StoredIntFromText(const std::string& key, std::string_view text)
{
    if (text.substr(0, kIntPrefix.size()) != kIntPrefix)
    {
        return std::nullopt;
    }
    const std::string_view digits = text.substr(kIntPrefix.size());
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // On overflow from_chars still moves end past the digits, so this test can come first: "i:12x"
    // stops at the x and is absent without a log line, while "i:99999999999999999999" goes on to
    // the range case and is logged.
    if (end != digits.data() + digits.size() || digits.empty())
    {
        return std::nullopt;
    }
    if (error == std::errc::result_out_of_range)
    {
        LogOutOfRange(key, digits);
        return std::nullopt;
    }
    if (error != std::errc())
    {
        return std::nullopt;
    }
    return StoredIntFrom(key, value);
}

std::string StoredIntText(int value)
{
    return std::string(kIntPrefix) + std::to_string(value);
}

} // namespace tessera
