#include "recording/HourLog.h"

#include <utility>

#include "recording/AppendLines.h"
#include "recording/CsvText.h"

namespace tarnix {

namespace {

// A header cut short would leave a file that later openings take for one with
// rows, so what reached the file goes again and the opening fails.
void WriteCsvHeader(LogFile& file, const std::string& name) {
    const std::string& header = CsvHeader();
    if (file.Write(header) != header.size()) {
        file.TruncateAt(0);
        throw FileWriteError("Cannot write the header to file " + name);
    }
}

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

}  // namespace

HourLog::HourLog(LogFolder& folder, Reporter& reporter)
    : folder_(folder), reporter_(reporter), noFile_(reporter), writeErrors_(reporter) {}

Subscription HourLog::SubscribeStatus(Observers<std::string>::Observer observer) {
    return statusObservers_.Subscribe(std::move(observer), statusText_);
}

void HourLog::Open(const LocalTime& now) {
    fileName_ = LogFileName(now);
    OpenLogFile(fileName_, false);
}

bool HourLog::NeedsNewFile(const LocalTime& now) const {
    return LogFileName(now) != fileName_ || (file_ == nullptr && retryDue_);
}

void HourLog::RollOver(const LocalTime& now) {
    if (!NeedsNewFile(now)) {
        return;
    }
    file_.reset();
    OpenLogFile(LogFileName(now), true);
}

void HourLog::OpenLogFile(const std::string& name, bool adoptName) {
    retryDue_ = false;
    lineEnd_.clear();
    bool created = false;
    try {
        file_ = folder_.Open(name);
        created = !file_->Existed();
        if (adoptName) {
            fileName_ = name;
        }
        PrepareFile(name);
    } catch (const Exception& e) {
        file_.reset();
        lineEnd_.clear();
        if (created) {
            // Nothing of this file is usable; without it the next opening
            // starts it afresh with a header.
            folder_.Remove(name);
        }
        noFile_.Happened("Unable to create/open log file " + Quoted(name) + ".");
        SetStatusText("Unable to create/open log file " + Quoted(name) + ": " + e.StatusText());
        return;
    }
    noFile_.End([&](const std::string& polls) {
        return "Log file " + Quoted(name) + " opened after " + polls + " without a file.";
    });
    if (!lineEnd_.empty()) {
        reporter_.Report("Log file " + Quoted(name) +
                         " ended in a cut line; new rows start on a line of their own.");
    }
    SetStatusText("Logging to:\r\n" + folder_.ShownPathOf(name));
}

void HourLog::PrepareFile(const std::string& name) {
    const std::int64_t size = file_->SeekToEnd();
    if (size < 0) {
        throw FileWriteError("Cannot move to the end of file " + name);
    }
    // An empty file has no header yet, whoever made it.
    if (size == 0) {
        WriteCsvHeader(*file_, name);
        return;
    }
    // A line cut short (by a power cut, say) stays as it is; the next row
    // ends it first, so that the row is a line of its own.
    const int last = file_->LastByte();
    if (last < 0) {
        throw FileReadError("Cannot read the end of file " + name);
    }
    lineEnd_ = LineEndAfter(static_cast<char>(last));
}

void HourLog::AppendRow(const PollRecord& poll) {
    const std::string_view row = poll.row;
    lastRowWritten_ = false;
    if (!file_) {
        // This poll's row has nowhere to go; the next poll opens the file again.
        retryDue_ = true;
        return;
    }
    // Every row goes to the end of the file as it is now, not where this
    // program last stopped: another program appending to the file or cutting
    // it short must not have its lines overwritten or leave a gap before this
    // row.
    std::int64_t start = file_->SeekToEnd();
    if (start < 0) {
        start = file_->Position();
    }
    std::string joined;
    std::string_view bytes = row;
    if (!lineEnd_.empty()) {
        joined = lineEnd_;
        joined += row;
        bytes = joined;
    }
    // Rows are not kept for later: one that fails is lost, but the file ends
    // in no part of it unless the system would not cut it off.
    const AppendedLines appended = AppendLines(*file_, start, bytes);
    switch (appended.end) {
        case AppendedLines::End::Written:
            lineEnd_.clear();
            RowWritten();
            return;
        case AppendedLines::End::NotFlushed:
            lineEnd_.clear();
            RowFailed("Unable to flush log file " + Quoted(fileName_) +
                      " to the disk; its last row may be lost in a power cut.");
            return;
        case AppendedLines::End::Failed:
            RowFailed("Unable to write a row to log file " + Quoted(fileName_) + ".");
            return;
        case AppendedLines::End::PartRemains:
            lineEnd_ = LineEndAfter(bytes[appended.written - 1]);
            RowFailed("Unable to write a row to log file " + Quoted(fileName_) +
                      "; part of it remains at the end of the file.");
            return;
    }
}

void HourLog::RowWritten() {
    lastRowWritten_ = true;
    if (!writeErrors_.Going()) {
        return;
    }
    writeErrors_.End([&](const std::string& polls) {
        return "Write errors ended after " + polls + "; rows reach log file " + Quoted(fileName_) +
               " again.";
    });
    SetStatusText("Logging to:\r\n" + folder_.ShownPathOf(fileName_));
}

void HourLog::RowFailed(const std::string& line) {
    writeErrors_.Happened(line);
    SetStatusText("Unable to write to log file " + Quoted(fileName_) + ": " +
                  FileWriteError(file_->LastFailure()).StatusText());
}

void HourLog::SetStatusText(std::string text) {
    // A failure that repeats every poll keeps its text; observers hear of changes only.
    if (text == statusText_) {
        return;
    }
    statusText_ = std::move(text);
    statusObservers_.Notify(statusText_);
}

}  // namespace tarnix
