/*
 * Queues each line with its time and tries at once to write the whole queue, oldest first, so
 * lines held back by a failure go out before newer ones. Write owns the queue and the reporting,
 * WriteKept drains it, and WriteEntry appends one line to the file of the entry's month. A false
 * result travels back up and leaves the unwritten entries queued for the next call.
 */
#include "recording/EventRecord.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "recording/CsvText.h"

namespace tarnix {

namespace {

constexpr std::string_view Header = "\"Time\",\"Event\"\r\n";

}  // namespace

std::string EventRecordFileName(const LocalTime& time) {
    char name[48];
    std::snprintf(name, sizeof name, "Tarnix events %.4d.%.2d.csv", time.year, time.month);
    return name;
}

EventRecord::EventRecord(LogFolder& folder, Reporter& reporter)
    : folder_(folder), reporter_(reporter), failures_(reporter) {}

void EventRecord::Write(const LocalTime& time, std::string_view line) {
    kept_.push_back(Entry{time, std::string(line)});
    // The queue is bounded: when it is full the oldest line gives way to the new one, and the
    // count of lost lines is kept for a note in the record.
    if (kept_.size() > MaxKeptLines) {
        kept_.pop_front();
        ++dropped_;
    }
    // A failure said below is itself a line to record: it waits its turn.
    if (writing_) {
        // A call made while the queue is being drained only adds its line; the loop in WriteKept
        // finds it there if it gets that far.
        return;
    }
    writing_ = true;
    const bool written = WriteKept();
    writing_ = false;
    if (written) {
        failures_.End([&](const std::string&) {
            return "The event record \"" + failedFile_ + "\" is written again.";
        });
    } else {
        failures_.Happened("Unable to write the event record \"" + failedFile_ +
                           "\"; its lines are kept until it can be.");
    }
}

bool EventRecord::WriteKept() {
    if (dropped_ > 0) {
        // The note takes the time of the oldest line still kept, so it lands in that line's
        // monthly file, just ahead of it. The count is cleared only once the note is written.
        const Entry note{kept_.front().time, "(" + std::to_string(dropped_) +
                                                 " lines of the event log were lost while the "
                                                 "record could not be written.)"};
        if (!WriteEntry(note)) {
            return false;
        }
        dropped_ = 0;
    }
    while (!kept_.empty()) {
        if (!WriteEntry(kept_.front())) {
            return false;
        }
        // Removed only after success, so a line that fails stays first and the order holds.
        kept_.pop_front();
    }
    return true;
}

bool EventRecord::WriteEntry(const Entry& entry) {
    // Named from the entry's time, not the current one: a line said on 31 March and written on 1
    // April still goes to the March file.
    const std::string name = EventRecordFileName(entry.time);
    // Set before the first step that can fail, so the messages in Write name the file last tried.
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
        bytes = Header;
    } else {
        // A line cut short keeps what it has; this one starts a line of its own.
        const int last = file->LastByte();
        // Reading the last byte can move the file position, so the end is sought again; a
        // different size means that the file changed meanwhile, and nothing is written.
        if (last < 0 || file->SeekToEnd() != size) {
            return false;
        }
        bytes = LineEndAfter(static_cast<char>(last));
    }
    bytes += CsvDateTimeText(entry.time);
    AddCsvField(bytes, entry.line);
    bytes += "\r\n";
    const std::size_t written = file->Write(bytes);
    if (written != bytes.size()) {
        // Nothing of a line that failed stays to be glued to the next.
        file->TruncateAt(size);
        return false;
    }
    return file->Flush();
}

}  // namespace tarnix
