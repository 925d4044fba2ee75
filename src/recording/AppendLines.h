// The one way Tarnix appends to its CSV files (the hourly files and the
// monthly records): whole lines or nothing, each put on the disk before the
// poll goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "recording/LogFile.h"

namespace tarnix {

struct AppendedLines {
    enum class End {
        Written,
        // Written, but the system would not put it on the disk.
        NotFlushed,
        // Not written; the file is as it was.
        Failed,
        // Not written whole, and the part written could not be cut off.
        PartRemains,
    };
    End end = End::Failed;
    // How many of the bytes are in the file.
    std::size_t written = 0;
};

// Writes bytes, whole lines, at the file's position start (its end) and has
// them put on the disk. A write that falls short is cut back to start, so that
// no part of a line stays for the next line to be glued to.
AppendedLines AppendLines(LogFile& file, std::int64_t start, std::string_view bytes);

}  // namespace tarnix
