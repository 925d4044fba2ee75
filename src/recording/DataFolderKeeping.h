// The data folder's files kept as long as the plant says (see FileKeeping), on
// a thread of its own so that no poll waits for the disk: a sweep when it
// starts and one a day after, each removing one file at a time and ending
// within a moment of being told. Its lines reach the reporter on the thread
// that made it, the window's.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "common/CollectedLines.h"
#include "common/HandOver.h"
#include "common/Reporter.h"
#include "recording/FileKeeping.h"

namespace tarnix {

class DataFolderKeeping {
public:
    // folder as the hourly files' (UTF-8); the reporter must outlive it.
    // Raises Exception when the hand-over's window cannot be made.
    DataFolderKeeping(std::string folder, FileKeeping keeping, Reporter& reporter);
    // Stops the sweeping and waits for its thread: a file's removal at most.
    ~DataFolderKeeping() = default;
    DataFolderKeeping(const DataFolderKeeping&) = delete;
    DataFolderKeeping& operator=(const DataFolderKeeping&) = delete;

private:
    void Run(std::stop_token stop);

    const std::string folder_;
    FileKeeping keeping_;
    Reporter& reporter_;
    CollectedLines lines_;
    HandOver said_;
    std::mutex lock_;
    std::condition_variable_any wake_;
    std::jthread sweeping_;
};

// The entries of folder (UTF-8), its subfolders marked; empty when it cannot
// be listed.
std::vector<FolderEntry> ListFolder(const std::string& folder);

// Removes the file name of folder (see FileKeeping::Remove): a file already
// gone counts as removed.
std::optional<std::string> RemoveFromFolder(const std::string& folder, const std::string& name);

}  // namespace tarnix
