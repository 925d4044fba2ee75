#include "recording/HourLog.h"

#include <windows.h>

#include <utility>

#include "app/EventLog.h"
#include "recording/CsvText.h"

namespace tarnix {

namespace {

std::string CurrentFolder() {
    std::string folder(MAX_PATH, '\0');
    DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(folder.size()), folder.data());
    if (length >= folder.size()) {
        folder.resize(length);
        length = GetCurrentDirectoryA(static_cast<DWORD>(folder.size()), folder.data());
    }
    folder.resize(length);
    if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) {
        folder += '\\';
    }
    return folder;
}

// A header cut short would leave a file that later openings take as complete
// (they append without a header), so the opening fails instead.
void WriteCsvHeader(TDFileStream& stream) {
    const std::string& header = CsvHeader();
    if (stream.WriteString(header) != header.size()) {
        throw EWriteError("Cannot write the header to file " + stream.FileName());
    }
}

}  // namespace

HourLog::HourLog(StreamOpener openStream) : openStream_(std::move(openStream)) {}

HourLog::~HourLog() = default;

std::unique_ptr<TDFileStream> HourLog::OpenTDFileStream(const std::string& fileName,
                                                        TDFileMode mode) {
    return std::make_unique<TDFileStream>(fileName, mode);
}

void HourLog::OnStatusText(StatusObserver observer) {
    statusObserver_ = std::move(observer);
    if (statusObserver_) {
        statusObserver_(statusText_);
    }
}

void HourLog::OpenHourLog(const LocalTime& now) {
    logName_ = LogFileName(now);
    OpenLogFile(logName_, false);
}

bool HourLog::NeedsNewFile(const LocalTime& now) const {
    return LogFileName(now) != logName_;
}

void HourLog::RollOverLog(const LocalTime& now) {
    if (!NeedsNewFile(now)) {
        return;
    }
    stream_.reset();
    OpenLogFile(LogFileName(now), true);
}

void HourLog::OpenLogFile(const std::string& name, bool adoptName) {
    bool created = false;
    try {
        stream_ = openStream_(name, dfOpenAlways | dfReadWrite);
        const bool existed = stream_->OpenedExisting();
        created = !existed;
        if (adoptName) {
            logName_ = name;
        }
        // Whether the file existed alone decides: an existing empty file gets
        // no header either.
        if (existed) {
            if (stream_->Seek(0, SeekOrigin::End) < 0) {
                throw EWriteError("Cannot move to the end of file " + name);
            }
        } else {
            WriteCsvHeader(*stream_);
        }
        SetStatusText("Logging to:\r\n" + CurrentFolder() + name);
    } catch (const Exception& e) {
        stream_.reset();
        if (created) {
            // Nothing of this file is usable; without it the next opening
            // starts it afresh with a header.
            DeleteFileA(name.c_str());
        }
        AddLogMessage("Unable to create/open log file \"" + name + "\".");
        SetStatusText("Unable to create/open log file \"" + name + "\": " + e.StatusText());
    }
}

void HourLog::AppendRow(std::string_view row) {
    if (!stream_) {
        return;
    }
    // Every row goes to the end of the file as it is now, not where this
    // program last stopped: another program appending to the same file (a
    // second Tarnix in this folder) or cutting it short must not have its lines
    // overwritten or leave a gap before this row.
    std::int64_t start = stream_->Seek(0, SeekOrigin::End);
    if (start < 0) {
        start = stream_->Position();
    }
    if (stream_->WriteString(row) == row.size()) {
        return;
    }
    // Rows are not kept for later: this one is lost, but the file must not end
    // in part of it, or the next row would be glued to that part.
    const bool cutBack = start >= 0 && stream_->SetSize(start);
    const std::string& name = stream_->FileName();
    AddLogMessage(cutBack ? "Unable to write a row to log file \"" + name + "\"."
                          : "Unable to write a row to log file \"" + name +
                                "\"; part of it remains at the end of the file.");
}

void HourLog::AppendRow(const LocalTime& now, const Readings& readings) {
    AppendRow(CsvRow(now, readings));
}

void HourLog::SetStatusText(std::string text) {
    statusText_ = std::move(text);
    if (statusObserver_) {
        statusObserver_(statusText_);
    }
}

}  // namespace tarnix
