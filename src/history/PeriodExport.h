// A period of the hourly files written as one CSV file: the rows of every
// hour's file in turn, each as the file holds it with its date before its
// time, and only the channels chosen. Streamed: whatever the period, it goes
// through the working space of one hour's file.
#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "common/LocalSeconds.h"
#include "recording/ExportTarget.h"

namespace tarnix {

struct PeriodExport {
    enum class End { Written, Cancelled, WriteFailed };
    End end = End::Written;
    std::int64_t rows = 0;
    // A line for each file that could not be read whole (see HourFileNote).
    std::vector<std::string> notes;
};

// Writes the header ("Time" and the channels' names, "T17") and every row of
// the hourly files in folder whose time is in [start, end): the files in time
// order, and within a file its rows in the file's order, so that the hour a
// summer-time change repeats comes with both its passes, the earlier first
// (the second begins where the time goes back). Each row is the file's line,
// its time given its date ("2024-03-07 09:00:05,…"), with the fields of
// channels in the order given. progress(done, total) follows each hour. Ends
// early when cancel is asked or the sink refuses bytes.
PeriodExport ExportPeriod(
    const std::string& folder, LocalSeconds start, LocalSeconds end,
    const std::vector<int>& channels, ExportSink& sink, std::stop_token cancel,
    const std::function<void(std::int64_t done, std::int64_t total)>& progress);

}  // namespace tarnix
