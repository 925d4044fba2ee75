// The hourly CSV log: one file per local date and hour in the log folder, a
// header line when the file is new, one data line per poll, and the status
// text that tells the user where the rows go or why they cannot.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/LocalTime.h"
#include "common/Observers.h"
#include "common/Reporter.h"
#include "measurement/Readings.h"
#include "recording/LogFile.h"

namespace tarnix {

class HourLog {
public:
    // The folder and the reporter must outlive the log.
    HourLog(LogFolder& folder, Reporter& reporter);

    HourLog(const HourLog&) = delete;
    HourLog& operator=(const HourLog&) = delete;

    // The status text: "Logging to:" CR LF and the file's full path, or why the
    // file could not be opened; empty before the first opening. The observer
    // is told the current text at once, then every change.
    int SubscribeStatus(Observers<std::string>::Observer observer);
    void UnsubscribeStatus(int id) { statusObservers_.Unsubscribe(id); }

    // At start-up: opens the file for now. A failure is reported and shown in
    // the status text, and not retried until the file name changes.
    void Open(const LocalTime& now);

    // True when now belongs in another file than the one last opened or tried.
    bool NeedsNewFile(const LocalTime& now) const;

    // Every poll, before its row is written: when NeedsNewFile(now), closes the
    // open file and opens now's. If that file cannot be opened, the next poll
    // tries again and reports again.
    void RollOver(const LocalTime& now);

    // Writes a prepared data line (see CsvText.h) with one write, when a file is
    // open. A line that cannot be written whole is cut back off the file and
    // reported; the file keeps only whole lines.
    void AppendRow(std::string_view row);

    // The data line of now and readings, as above.
    void AppendRow(const LocalTime& now, const Readings& readings, char decimalSeparator);

    bool IsOpen() const { return file_ != nullptr; }

    // The name of the file last opened, or tried at start-up.
    const std::string& CurrentFileName() const { return fileName_; }

    const std::string& StatusText() const { return statusText_; }

private:
    // Opens name as the current file; on success, or as soon as the file
    // exists when adoptName is set, name becomes CurrentFileName.
    void OpenLogFile(const std::string& name, bool adoptName);
    void SetStatusText(std::string text);

    LogFolder& folder_;
    Reporter& reporter_;
    std::unique_ptr<LogFile> file_;
    std::string fileName_;
    std::string statusText_;
    Observers<std::string> statusObservers_;
};

}  // namespace tarnix
