#pragma once

// What the command-line tools share: a number is read whole or not at all, so that a bad value is reported
// with the option it was given to instead of ending the tool with an exception.

#include <charconv>
#include <optional>
#include <string_view>

namespace tessera::cli
{

// The whole text as a decimal number of type T; nothing for an empty text, trailing characters, a sign that T
// cannot hold or a value out of its range.
template <typename T> std::optional<T> WholeNumber(std::string_view text)
{
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end)
    {
        return std::nullopt;
    }
    return value;
}

// A whole number of at least `minimum`.
template <typename T> std::optional<T> WholeNumberFrom(std::string_view text, T minimum)
{
    std::optional<T> value = WholeNumber<T>(text);
    return value && *value >= minimum ? value : std::nullopt;
}

} // namespace tessera::cli
