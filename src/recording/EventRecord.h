// The event record: every event-log line with the local date and time it was
// said, in a monthly CSV file beside the hourly files, so that what happened
// while nobody watched can be read the next morning, across restarts.
//
// A file named "Tarnix events 2024.03.csv" starts
//   "Time","Event"
//   2024-03-07 09:15:02,Reinitialized.
// one line per event-log line, CR LF after each, the event quoted where it
// holds a comma or a quote. Each line is written with one write and put on the
// disk at once. A file that ends in a cut line (a power cut) gets the next line
// on a line of its own; a file that cannot be opened or written (held by
// another program, a full disk) is tried again with the next line, and the
// lines kept meanwhile go in then, in order.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "common/Incident.h"
#include "common/LocalTime.h"
#include "common/Reporter.h"
#include "recording/LogFile.h"

namespace tarnix {

// "Tarnix events yyyy.mm.csv" for the local month of time; no folder.
std::string EventRecordFileName(const LocalTime& time);

class EventRecord {
public:
    // Lines kept while the file cannot be written; older ones are dropped
    // past this, and the record says how many.
    static constexpr std::size_t MaxKeptLines = 1000;

    // The folder and the reporter must outlive the record. A failure is said
    // to reporter once when it starts and once when it ends; those lines are
    // recorded in turn.
    EventRecord(LogFolder& folder, Reporter& reporter);

    EventRecord(const EventRecord&) = delete;
    EventRecord& operator=(const EventRecord&) = delete;

    // Records line as said at time.
    void Write(const LocalTime& time, std::string_view line);

private:
    struct Entry {
        LocalTime time;
        std::string line;
    };

    // Writes the kept lines in order; false at the first that cannot be.
    bool WriteKept();
    bool WriteEntry(const Entry& entry);

    LogFolder& folder_;
    Reporter& reporter_;
    std::deque<Entry> kept_;
    std::size_t dropped_ = 0;
    Incident failures_;
    std::string failedFile_;
    bool writing_ = false;
};

}  // namespace tarnix
