// One poll as every output takes it: its local time and readings, each reading
// rounded once to thousandths and written once as text, and the CSV data line
// and the DDE table built from those very texts. The hourly log writes the
// line, the DDE server publishes the table and the texts, the history keeps
// the thousandths, so that no two outputs can disagree about a reading.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "common/LocalTime.h"
#include "measurement/MilliDegrees.h"
#include "measurement/Readings.h"

namespace tarnix {

struct PollRecord {
    LocalTime time;
    // The same instant in seconds since 1970 UTC (see PollTime).
    std::int64_t utcSeconds = 0;
    // How long no poll ran before this one, when slots went by without a poll
    // (the PC suspended or starved); zero otherwise.
    std::chrono::milliseconds gapBefore{0};
    MilliReadings thousandths{};
    // "09:00:04", as the data line starts.
    std::string timeText;
    // Each channel's value as the data line's field holds it, unquoted:
    // "71.327", or empty without a reading.
    std::array<std::string, ChannelCount> values;
    // The CSV data line, CR LF included (see CsvText.h).
    std::string row;
    // The 121-line DDE table (see DdeTable.h).
    std::string table;
};

}  // namespace tarnix
