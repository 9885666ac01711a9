#include "engine/store/DataFolderLock.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace tessera
{

namespace
{
constexpr const char* kLockFileName = "tessera.lock";
} // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::string& folder, std::string& problem)
{
    const std::string path = (std::filesystem::path(folder) / kLockFileName).string();
    int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
    {
        descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (descriptor < 0)
    {
        return std::unique_ptr<DataFolderLock>(new DataFolderLock(-1));
    }
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
    {
        close(descriptor);
        problem = "another copy of Tessera is already running with the data folder " + folder +
                  "; close it first (or give this one its own folder with --data-dir)";
        return nullptr;
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(descriptor));
}

DataFolderLock::~DataFolderLock()
{
    if (m_descriptor >= 0)
    {
        close(m_descriptor);
    }
}

} // namespace tessera
