// The event record: every event-log line with the local date and time it was
// said, in a monthly record (see MonthlyRecord.h). A file named
// "Tarnix events 2024.03.csv" starts
//   "Time","Event"
//   2024-03-07 09:15:02,Reinitialized.
// one line per event-log line, the event quoted where it holds a comma or a
// quote.
#pragma once

#include <string>
#include <string_view>

#include "recording/CsvText.h"
#include "recording/MonthlyRecord.h"

namespace tarnix {

constexpr MonthlyRecordKind EventRecordKind{"Tarnix events", "\"Time\",\"Event\"\r\n",
                                            "event record", "lines of the event log"};

// "Tarnix events yyyy.mm.csv" for the local month of time; no folder.
inline std::string EventRecordFileName(const LocalTime& time) {
    return MonthlyRecordFileName(EventRecordKind, time);
}

class EventRecord {
public:
    static constexpr std::size_t MaxKeptLines = MonthlyRecord::MaxKeptEntries;

    // The folder and the reporter must outlive the record. A failure is said
    // to reporter once when it starts and once when it ends; those lines are
    // recorded in turn.
    EventRecord(LogFolder& folder, Reporter& reporter)
        : record_(folder, reporter, EventRecordKind) {}

    // Records line as said at time, as text a spreadsheet shows.
    void Write(const LocalTime& time, std::string_view line) {
        record_.Write(time, {FormulaSafe(line)});
    }

private:
    MonthlyRecord record_;
};

}  // namespace tarnix
