#include "recording/HourLog.h"

#include <utility>

#include "recording/CsvText.h"

namespace tarnix {

namespace {

// A header cut short would leave a file that later openings take as complete
// (they append without a header), so the opening fails instead.
void WriteCsvHeader(LogFile& file, const std::string& name) {
    const std::string& header = CsvHeader();
    if (file.Write(header) != header.size()) {
        throw FileWriteError("Cannot write the header to file " + name);
    }
}

}  // namespace

HourLog::HourLog(LogFolder& folder, Reporter& reporter) : folder_(folder), reporter_(reporter) {}

int HourLog::SubscribeStatus(Observers<std::string>::Observer observer) {
    return statusObservers_.Subscribe(std::move(observer), statusText_);
}

void HourLog::Open(const LocalTime& now) {
    fileName_ = LogFileName(now);
    OpenLogFile(fileName_, false);
}

bool HourLog::NeedsNewFile(const LocalTime& now) const {
    return LogFileName(now) != fileName_;
}

void HourLog::RollOver(const LocalTime& now) {
    if (!NeedsNewFile(now)) {
        return;
    }
    file_.reset();
    OpenLogFile(LogFileName(now), true);
}

void HourLog::OpenLogFile(const std::string& name, bool adoptName) {
    bool created = false;
    try {
        file_ = folder_.Open(name);
        const bool existed = file_->Existed();
        created = !existed;
        if (adoptName) {
            fileName_ = name;
        }
        // Whether the file existed alone decides: an existing empty file gets
        // no header either.
        if (existed) {
            if (file_->SeekToEnd() < 0) {
                throw FileWriteError("Cannot move to the end of file " + name);
            }
        } else {
            WriteCsvHeader(*file_, name);
        }
        SetStatusText("Logging to:\r\n" + folder_.PathOf(name));
    } catch (const Exception& e) {
        file_.reset();
        if (created) {
            // Nothing of this file is usable; without it the next opening
            // starts it afresh with a header.
            folder_.Remove(name);
        }
        reporter_.Report("Unable to create/open log file \"" + name + "\".");
        SetStatusText("Unable to create/open log file \"" + name + "\": " + e.StatusText());
    }
}

void HourLog::AppendRow(std::string_view row) {
    if (!file_) {
        return;
    }
    // Every row goes to the end of the file as it is now, not where this
    // program last stopped: another program appending to the same file (a
    // second Tarnix in this folder) or cutting it short must not have its lines
    // overwritten or leave a gap before this row.
    std::int64_t start = file_->SeekToEnd();
    if (start < 0) {
        start = file_->Position();
    }
    if (file_->Write(row) == row.size()) {
        return;
    }
    // Rows are not kept for later: this one is lost, but the file must not end
    // in part of it, or the next row would be glued to that part.
    const bool cutBack = start >= 0 && file_->TruncateAt(start);
    reporter_.Report(cutBack ? "Unable to write a row to log file \"" + fileName_ + "\"."
                             : "Unable to write a row to log file \"" + fileName_ +
                                   "\"; part of it remains at the end of the file.");
}

void HourLog::AppendRow(const LocalTime& now, const Readings& readings, char decimalSeparator) {
    AppendRow(CsvRow(now, readings, decimalSeparator));
}

void HourLog::SetStatusText(std::string text) {
    statusText_ = std::move(text);
    statusObservers_.Notify(statusText_);
}

}  // namespace tarnix
