// A monthly CSV record beside the hourly files, written line by line as
// things happen, so that what happened while nobody watched can be read the
// next morning, across restarts: the event record ("Tarnix events 2024.03.csv")
// and the alarm record ("Tarnix alarms 2024.03.csv").
//
// A file starts with its header, then one line per entry: its local date and
// time, then its fields, each quoted where it holds a comma or a quote, CR LF
// after each. Each line is written with one write and put on the disk at once.
// A file that ends in a cut line (a power cut) gets the next line on a line of
// its own; a file that cannot be opened or written (held by another program, a
// full disk) is tried again with the next entry, and the entries kept
// meanwhile go in then, in order.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "common/Incident.h"
#include "common/LocalTime.h"
#include "common/Reporter.h"
#include "recording/LogFile.h"

namespace tarnix {

struct MonthlyRecordKind {
    // "Tarnix events": the file of March 2024 is "Tarnix events 2024.03.csv".
    const char* title;
    // The header line, CR LF included.
    const char* header;
    // "event record", as the lines about the file name it.
    const char* name;
    // "lines of the event log", as the note of entries lost names them.
    const char* entries;
};

// The record's file for the local month of time; no folder.
std::string MonthlyRecordFileName(const MonthlyRecordKind& kind, const LocalTime& time);

class MonthlyRecord {
public:
    // Entries kept while the file cannot be written; older ones are dropped
    // past this, and the record says how many.
    static constexpr std::size_t MaxKeptEntries = 1000;

    // The folder and the reporter must outlive the record. A failure is said
    // to reporter once when it starts and once when it ends.
    MonthlyRecord(LogFolder& folder, Reporter& reporter, const MonthlyRecordKind& kind);

    MonthlyRecord(const MonthlyRecord&) = delete;
    MonthlyRecord& operator=(const MonthlyRecord&) = delete;

    // Records the fields as happened at time.
    void Write(const LocalTime& time, std::vector<std::string> fields);

private:
    struct Entry {
        LocalTime time;
        std::vector<std::string> fields;
    };

    // Writes the kept entries in order; false at the first that cannot be.
    bool WriteKept();
    bool WriteEntry(const Entry& entry);

    LogFolder& folder_;
    Reporter& reporter_;
    const MonthlyRecordKind kind_;
    std::deque<Entry> kept_;
    std::size_t dropped_ = 0;
    Incident failures_;
    std::string failedFile_;
    bool writing_ = false;
};

}  // namespace tarnix
