#include "engine/store/KeyValueStore.h"

#include "engine/Log.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace tessera
{

namespace
{

// The account's home folder from the password database, for a game started without HOME.
std::optional<std::filesystem::path> AccountHome()
{
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize > 0 ? bufferSize : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || !std::filesystem::path(found->pw_dir).is_absolute())
    {
        return std::nullopt;
    }
    return std::filesystem::path(found->pw_dir);
}

// Never a shared folder such as the system's temporary one: another account could plant a store there.
std::optional<std::filesystem::path> DataHome()
{
    // Relative values are invalid by the XDG rules and are ignored.
    const char* xdgDataHome = std::getenv("XDG_DATA_HOME");
    if (xdgDataHome != nullptr && std::filesystem::path(xdgDataHome).is_absolute())
    {
        return xdgDataHome;
    }
    const char* home = std::getenv("HOME");
    std::optional<std::filesystem::path> homeFolder;
    if (home != nullptr && std::filesystem::path(home).is_absolute())
    {
        homeFolder = home;
    }
    else
    {
        homeFolder = AccountHome();
    }
    if (!homeFolder)
    {
        return std::nullopt;
    }
    return *homeFolder / ".local" / "share";
}

} // namespace

std::optional<std::string> DefaultDataDirectory()
{
    const std::optional<std::filesystem::path> dataHome = DataHome();
    if (!dataHome)
    {
        return std::nullopt;
    }
    const std::filesystem::path directory = *dataHome / "tessera";
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error)
    {
        Log::Write("data directory " + directory.string() + " could not be created: " + error.message());
    }
    return directory.string();
}

} // namespace tessera
