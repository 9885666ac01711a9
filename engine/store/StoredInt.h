#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessera
{

// How every platform's store reads a stored integer, so that the same stored value means the same on the desktop
// and in the browser. A value beyond what an int holds was not written by the game (a hand edit, another program):
// it is read as no integer at all, so the key gives its default, and one log line names the key and the value.
std::optional<int> StoredIntFrom(const std::string& key, std::int64_t stored);

// The same for the browser's text form, "i:<decimal digits>" (an optional leading minus). Anything else is not an
// integer; digits past what 64 bits hold are out of range like any other value beyond an int.
std::optional<int> StoredIntFromText(const std::string& key, std::string_view text);

// The text form of an integer, which StoredIntFromText reads back.
std::string StoredIntText(int value);

} // namespace tessera
