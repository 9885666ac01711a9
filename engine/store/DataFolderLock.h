#pragma once

#include <memory>
#include <string>

namespace tessera
{

// One running game per data folder: two copies writing the same store would each overwrite the other's progress.
// The lock is held while the object lives and is released by the system if the game dies.
class DataFolderLock
{
public:
    // Null, with the reason in `problem`, when another running game holds the folder. A folder where no lock
    // file can be made (read-only) is not locked: nothing can be written there anyway.
    static std::unique_ptr<DataFolderLock> Acquire(const std::string& folder, std::string& problem);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int descriptor) : m_descriptor(descriptor) {}

    int m_descriptor;
};

} // namespace tessera
