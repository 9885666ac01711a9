#pragma once

#include <optional>
#include <string>

namespace tessera
{

class GameHost;

// The board's bookkeeping between frames; returns a description of the first broken rule.
std::optional<std::string> CheckInvariants(GameHost& host);

} // namespace tessera
