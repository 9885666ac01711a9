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
    // Null, with the reason in `problem`, when another running game holds the folder or the lock cannot be taken
    // at all (its file is a link, belongs to another account, or the folder cannot be made): the game never runs
    // unlocked. Links in the folder's own path are followed once; `Folder()` is where they lead.
    static std::unique_ptr<DataFolderLock> Acquire(const std::string& folder, std::string& problem);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // The locked folder with every link in its path resolved: the store and the events belong here.
    const std::string& Folder() const { return m_folder; }

private:
    DataFolderLock(int descriptor, std::string folder) : m_descriptor(descriptor), m_folder(std::move(folder)) {}

    int m_descriptor;
    std::string m_folder;
};

} // namespace tessera
