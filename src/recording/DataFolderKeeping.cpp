/*
 * Runs a loop on its own thread that lists the folder, lets FileKeeping decide and remove, and
 * then sleeps until the next sweep or a stop. Lines to say are put in lines_ on that thread and
 * announced through said_, whose callback takes them out and gives them to the reporter. Only the
 * sweeping thread uses keeping_ once it runs, so that object has no lock of its own.
 */
#include "recording/DataFolderKeeping.h"

#include <windows.h>

#include <chrono>

#include "common/Clock.h"
#include "common/PathIn.h"
#include "common/SystemErrorText.h"
#include "common/SystemPath.h"
#include "common/WideText.h"

namespace tarnix {

namespace {

constexpr std::chrono::hours SweepEvery{24};

}  // namespace

std::vector<FolderEntry> ListFolder(const std::string& folder) {
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        FindFirstFileExW(SystemPath(PathIn(folder, "*")).c_str(), FindExInfoBasic, &found,
                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        return entries;
    }
    // The first entry is already in found when the search opens, so it is stored before the next
    // is asked for.
    do {
        FolderEntry entry;
        entry.name = Narrowed(found.cFileName, CP_UTF8);
        // The size comes as two 32-bit halves; the high one is widened before the shift, so sizes
        // of 4 GB and more come out whole.
        entry.bytes = (std::uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow;
        entry.folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entries.push_back(std::move(entry));
    } while (FindNextFileW(search, &found) != FALSE);
    FindClose(search);
    return entries;
}

std::optional<std::string> RemoveFromFolder(const std::string& folder, const std::string& name) {
    if (DeleteFileW(SystemPath(PathIn(folder, name)).c_str()) != FALSE) {
        return std::nullopt;
    }
    // Read straight after the failed call, before another system call can replace it.
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) {
        return std::nullopt;
    }
    return ErrorCodeText(error);
}

// The thread is the last member declared, so it starts only when the members Run uses exist. It is
// also destroyed first: its destructor asks for the stop and joins while the others are still
// alive. Keep it last.
DataFolderKeeping::DataFolderKeeping(std::string folder, FileKeeping keeping, Reporter& reporter)
    : folder_(std::move(folder)),
      keeping_(std::move(keeping)),
      reporter_(reporter),
      said_(reporter,
            [this] {
                for (const std::string& line : lines_.Take()) {
                    reporter_.Report(line);
                }
            }),
      sweeping_([this](std::stop_token stop) { Run(stop); }) {}

void DataFolderKeeping::Run(std::stop_token stop) {
    const auto remove = [this](const std::string& name) { return RemoveFromFolder(folder_, name); };
    for (;;) {
        const std::vector<std::string> lines =
            keeping_.Sweep(ListFolder(folder_), CurrentLocalTime(), remove,
                           [&stop] { return stop.stop_requested(); });
        if (!lines.empty()) {
            for (const std::string& line : lines) {
                lines_.Report(line);
            }
            said_.Post();
        }
        std::unique_lock<std::mutex> hold(lock_);
        // The predicate is constantly false, so a stray wake-up does not start a sweep early. The
        // wait then ends by time or by a stop request, and the second test tells the two apart.
        if (wake_.wait_for(hold, stop, SweepEvery, [] { return false; }) || stop.stop_requested()) {
            return;
        }
    }
}

}  // namespace tarnix
