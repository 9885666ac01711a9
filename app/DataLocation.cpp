#include "app/DataLocation.h"

#include <filesystem>
#include <system_error>

namespace tessera::app
{

std::string InstalledGameDataFolder()
{
    // TESSERA_INSTALLED_DATA_DIR is the data folder relative to the folder of the installed executable, so the
    // install works under any prefix and from an unpacked package alike.
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
    {
        return {};
    }
    std::filesystem::path folder = executable.parent_path() / TESSERA_INSTALLED_DATA_DIR;
    return std::filesystem::is_directory(folder, error) ? folder.lexically_normal().string() : std::string();
}

} // namespace tessera::app
