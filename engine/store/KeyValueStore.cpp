#include "engine/store/KeyValueStore.h"

#include "engine/Log.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tessera
{

namespace
{

std::filesystem::path DataHome()
{
    // Relative values are invalid by the XDG rules and are ignored.
    const char* xdgDataHome = std::getenv("XDG_DATA_HOME");
    if (xdgDataHome != nullptr && std::filesystem::path(xdgDataHome).is_absolute())
    {
        return xdgDataHome;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0')
    {
        return std::filesystem::path(home) / ".local" / "share";
    }
    std::error_code ignored;
    return std::filesystem::temp_directory_path(ignored);
}

} // namespace

std::string DefaultDataDirectory()
{
    const std::filesystem::path directory = DataHome() / "tessera";
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error)
    {
        Log::Write("data directory " + directory.string() + " could not be created: " + error.message());
    }
    return directory.string();
}

} // namespace tessera
