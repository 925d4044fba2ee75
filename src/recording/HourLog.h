// The hourly CSV log: one file per local date and hour in the log folder, a
// header line when the file is empty, one data line per poll, each on the disk
// before the poll ends, and the status text that tells the user where the rows
// go or why they cannot.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/Incident.h"
#include "common/LocalTime.h"
#include "common/Observers.h"
#include "common/Reporter.h"
#include "measurement/PollRecord.h"
#include "recording/LogFile.h"

namespace tarnix {

class HourLog {
public:
    // The folder and the reporter must outlive the log.
    HourLog(LogFolder& folder, Reporter& reporter);

    HourLog(const HourLog&) = delete;
    HourLog& operator=(const HourLog&) = delete;

    // The status text: "Logging to:" CR LF and the file's full path, or why the
    // file could not be opened or written; empty before the first opening. The
    // observer is told the current text at once, then every change.
    Subscription SubscribeStatus(Observers<std::string>::Observer observer);

    // At start-up: opens the file for now. An empty file gets the header; a
    // file that ends in a cut line keeps it, and the next row starts on a line
    // of its own. A failure is reported and shown in the status text; this
    // opening stands for the first poll's, which follows at once.
    void Open(const LocalTime& now);

    // Every poll, before its row is written: when now belongs in another file
    // than the one last opened or tried, or when the last poll had no file to
    // write to, closes the open file and opens now's. A file that cannot be
    // opened is tried again every poll; the event log says when that started
    // and, once a file opens, how many polls had none.
    void RollOver(const LocalTime& now);

    // Writes the poll's data line with one write, when a file is open, and has
    // the system put it on the disk. A line that cannot be written whole is cut
    // back off the file; whatever could not be cut back is ended before the
    // next line. Write failures are reported when they start and when they
    // end, and shown in the status text while they last.
    void AppendRow(const PollRecord& poll);

    bool IsOpen() const { return file_ != nullptr; }

    // The last poll's row is in the file and on the disk.
    bool LastRowWritten() const { return lastRowWritten_; }

    // The name of the file last opened, or tried at start-up.
    const std::string& CurrentFileName() const { return fileName_; }

    const std::string& StatusText() const { return statusText_; }

private:
    // Opens name as the current file; on success, or as soon as the file
    // exists when adoptName is set, name becomes CurrentFileName.
    void OpenLogFile(const std::string& name, bool adoptName);
    bool NeedsNewFile(const LocalTime& now) const;
    // Readies the file just opened for rows: the header when it is empty, the
    // end of a cut last line otherwise.
    void PrepareFile(const std::string& name);
    void RowWritten();
    void RowFailed(const std::string& line);
    void SetStatusText(std::string text);

    LogFolder& folder_;
    Reporter& reporter_;
    std::unique_ptr<LogFile> file_;
    std::string fileName_;
    std::string statusText_;
    // What the file needs before the next row starts a line: empty, or the
    // end of a line cut short (LineEndAfter).
    std::string lineEnd_;
    bool lastRowWritten_ = false;
    // A poll went without a file: the next one tries to open it again.
    bool retryDue_ = false;
    // Polls without a file, and polls whose row did not reach the disk.
    Incident noFile_;
    Incident writeErrors_;
    Observers<std::string> statusObservers_;
};

}  // namespace tarnix
