// Keeping the data folder's files as long as the plant says (/K=days): the
// hourly files and the monthly records whose every row is older than that many
// whole days before today are removed. Only a file named exactly as the
// program names its own is ever removed, never a folder, never the current
// hour's file or the current month's records (whatever the days), and a file
// that cannot be removed (another program holds it) is said once and tried
// again at the next sweep. Portable: the folder is listed and its files
// removed by the caller's functions.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/LocalSeconds.h"
#include "common/LocalTime.h"
#include "recording/MonthlyRecord.h"

namespace tarnix {

// An entry of the data folder, as listed.
struct FolderEntry {
    std::string name;
    std::uint64_t bytes = 0;
    bool folder = false;
};

// The local second at which the file named name gets no more rows: the end of
// the hour of an hourly file ("Tarnix TC 2024.03.07 09.csv"), the end of the
// month of one of the monthly records ("Tarnix events 2024.03.csv"); none for
// any other name, look-alikes included.
std::optional<LocalSeconds> EndOfOwnFile(std::string_view name,
                                         const std::vector<MonthlyRecordKind>& records);

class FileKeeping {
public:
    // The removing of what is removed: nothing when it was, otherwise why not.
    using Remove = std::function<std::optional<std::string>(const std::string& name)>;

    // days is at least 1; records are the monthly records' kinds.
    FileKeeping(int days, std::vector<MonthlyRecordKind> records);

    // What is kept, said when the program starts.
    std::string KeepingLine() const;

    // The files of entries to remove at now: those whose rows all end at or
    // before the start of the day days before now's.
    std::vector<FolderEntry> PastKeeping(const std::vector<FolderEntry>& entries,
                                         const LocalTime& now) const;

    // One sweep at now: removes the files past keeping one at a time, until
    // stopping says to stop; the lines to say (one for what was removed, one
    // for each file that could not be, the first time it could not).
    std::vector<std::string> Sweep(const std::vector<FolderEntry>& entries, const LocalTime& now,
                                   const Remove& remove, const std::function<bool()>& stopping);

private:
    int days_;
    std::vector<MonthlyRecordKind> records_;
    // The files said to be held, until they are removed or gone.
    std::set<std::string> heldSaid_;
};

// "1 file", "26 files".
std::string FileCount(std::size_t files);
// "3 KB", "1.5 MB", "2.3 GB".
std::string SizeText(std::uint64_t bytes);

}  // namespace tarnix
