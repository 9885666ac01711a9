#pragma once

// Where an installed game finds the designer's data: beside itself, in the install's data folder.

#include <string>

namespace tessera::app
{

// The data folder of the install the running game belongs to, or empty when the game runs from a build tree.
std::string InstalledGameDataFolder();

} // namespace tessera::app
