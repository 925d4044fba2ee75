#include "recording/MonthlyRecord.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "common/Exception.h"
#include "recording/AppendLines.h"
#include "recording/CsvText.h"

namespace tarnix {

std::string MonthlyRecordFileName(const MonthlyRecordKind& kind, const LocalTime& time) {
    char name[64];
    std::snprintf(name, sizeof name, "%s %.4d.%.2d.csv", kind.title, time.year, time.month);
    return name;
}

MonthlyRecord::MonthlyRecord(LogFolder& folder, Reporter& reporter, const MonthlyRecordKind& kind)
    : folder_(folder), reporter_(reporter), kind_(kind), failures_(reporter) {}

void MonthlyRecord::Write(const LocalTime& time, std::vector<std::string> fields) {
    kept_.push_back(Entry{time, std::move(fields)});
    if (kept_.size() > MaxKeptEntries) {
        kept_.pop_front();
        ++dropped_;
    }
    // A failure said below is itself a line to record: it waits its turn.
    if (writing_) {
        return;
    }
    writing_ = true;
    const bool written = WriteKept();
    writing_ = false;
    if (written) {
        failures_.End([&](const std::string&) {
            return std::string("The ") + kind_.name + " \"" + failedFile_ + "\" is written again.";
        });
    } else {
        failures_.Happened(std::string("Unable to write the ") + kind_.name + " \"" + failedFile_ +
                           "\"; its lines are kept until it can be.");
    }
}

bool MonthlyRecord::WriteKept() {
    if (dropped_ > 0) {
        const Entry note{kept_.front().time,
                         {"(" + std::to_string(dropped_) + " " + kind_.entries +
                          " were lost while the record could not be written.)"}};
        if (!WriteEntry(note)) {
            return false;
        }
        dropped_ = 0;
    }
    while (!kept_.empty()) {
        if (!WriteEntry(kept_.front())) {
            return false;
        }
        kept_.pop_front();
    }
    return true;
}

bool MonthlyRecord::WriteEntry(const Entry& entry) {
    const std::string name = MonthlyRecordFileName(kind_, entry.time);
    failedFile_ = name;
    std::unique_ptr<LogFile> file;
    try {
        file = folder_.Open(name);
    } catch (const Exception&) {
        return false;
    }
    const std::int64_t size = file->SeekToEnd();
    if (size < 0) {
        return false;
    }
    std::string bytes;
    if (size == 0) {
        bytes = kind_.header;
    } else {
        // A line cut short keeps what it has; this one starts a line of its own.
        const int last = file->LastByte();
        if (last < 0 || file->SeekToEnd() != size) {
            return false;
        }
        bytes = LineEndAfter(static_cast<char>(last));
    }
    bytes += CsvDateTimeText(entry.time);
    for (const std::string& field : entry.fields) {
        AddCsvField(bytes, field);
    }
    bytes += "\r\n";
    return AppendLines(*file, size, bytes).end == AppendedLines::End::Written;
}

}  // namespace tarnix
