/*
 * Holds an exclusive flock on one file in the data folder for as long as a DataFolderLock lives.
 * Acquire creates and resolves the folder, opens the lock file, locks it without waiting and
 * passes the descriptor to the object, whose destructor closes it. A failure on the way leaves no
 * descriptor open.
 */
#include "engine/store/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tessera
{

namespace
{

constexpr const char* kLockFileName = "tessera.lock";

// The lock file's own descriptor, or -1 with the reason. A lock reached through a link could be anyone's file.
int OpenLockFile(const std::string& path, std::string& problem)
{
    // O_CLOEXEC matters for the lock: a program started by the game would otherwise inherit the
    // descriptor and could keep the lock held after the game ends.
    int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0 && errno != ELOOP)
    {
        // Another account's lock file that this one may read still locks.
        descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (descriptor < 0)
    {
        problem = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
        return -1;
    }
    struct stat status
    {
    };
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
    {
        close(descriptor);
        problem = "it is not a regular file";
        return -1;
    }
    return descriptor;
}

} // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::string& folder, std::string& problem)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Overwrites the error of the creation, so only a folder that cannot be resolved afterwards
    // counts as a failure.
    const std::filesystem::path resolved = std::filesystem::canonical(folder, error);
    if (error)
    {
        problem = "the data folder " + folder + " cannot be used (" + error.message() + ")";
        return nullptr;
    }
    const std::string path = (resolved / kLockFileName).string();
    std::string reason;
    const int descriptor = OpenLockFile(path, reason);
    if (descriptor < 0)
    {
        problem = "the lock file " + path + " cannot be used (" + reason +
                  "); remove it, or give this game its own folder with --data-dir";
        return nullptr;
    }
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0)
    {
        // Saved first, as close may change errno.
        const int lockError = errno;
        close(descriptor);
        problem = lockError == EWOULDBLOCK
                      ? "another copy of Tessera is already running with the data folder " + folder +
                            "; close it first (or give this one its own folder with --data-dir)"
                      : "the lock file " + path + " cannot be locked (" + std::strerror(lockError) + ")";
        return nullptr;
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(descriptor, resolved.string()));
}

DataFolderLock::~DataFolderLock()
{
    // Releases the lock. The file stays: if it were removed, one copy could hold the old file
    // while another locks a new one of the same name.
    close(m_descriptor);
}

} // namespace tessera
