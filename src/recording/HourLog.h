// The hourly CSV log: one file per local date and hour in the current folder,
// a header line when the file is new, one data line per poll, and the status
// text that tells the user where the rows go or why they cannot.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/Exception.h"
#include "common/LocalTime.h"
#include "measurement/Readings.h"
#include "recording/TDFileStream.h"

namespace tarnix {

// A new file whose header could not be written whole.
class EWriteError : public Exception {
public:
    explicit EWriteError(const std::string& message) : Exception(message, "EWriteError") {}
};

class HourLog {
public:
    // Opens a log file; raises (EFOpenError) or returns a stream, never null.
    // Tests hand in streams whose writes fall short.
    using StreamOpener =
        std::function<std::unique_ptr<TDFileStream>(const std::string& fileName, TDFileMode mode)>;

    // Receives every new status text: "Logging to:" CR LF, the folder and the
    // file name; or why the file could not be opened.
    using StatusObserver = std::function<void(const std::string& text)>;

    explicit HourLog(StreamOpener openStream = OpenTDFileStream);

    // Closes the open file, if any.
    ~HourLog();

    HourLog(const HourLog&) = delete;
    HourLog& operator=(const HourLog&) = delete;

    static std::unique_ptr<TDFileStream> OpenTDFileStream(const std::string& fileName,
                                                          TDFileMode mode);

    // Called at once with the current status text (empty before the first
    // opening), then with every change. One observer; a new one replaces it.
    void OnStatusText(StatusObserver observer);

    // At start-up: opens the file for now. A failure is reported in the event
    // log and the status text and not retried until the file name changes.
    void OpenHourLog(const LocalTime& now);

    // True when now belongs in another file than the one last opened or tried.
    bool NeedsNewFile(const LocalTime& now) const;

    // Every poll, before its row is written: when NeedsNewFile(now), closes the
    // open file and opens now's. If that file cannot be opened, the next poll
    // tries again and reports again.
    void RollOverLog(const LocalTime& now);

    // Writes a prepared data line (see CsvText.h) with one write, when a file is
    // open. A line that cannot be written whole is cut back off the file and
    // reported in the event log; the file keeps only whole lines.
    void AppendRow(std::string_view row);

    // The data line of now and readings, as above.
    void AppendRow(const LocalTime& now, const Readings& readings);

    bool IsOpen() const { return stream_ != nullptr; }

    // The name of the file last opened, or tried at start-up.
    const std::string& LogName() const { return logName_; }

    const std::string& StatusText() const { return statusText_; }

private:
    // Opens name as the current file; on success, or as soon as the stream
    // exists when adoptName is set, name becomes LogName.
    void OpenLogFile(const std::string& name, bool adoptName);
    void SetStatusText(std::string text);

    StreamOpener openStream_;
    std::unique_ptr<TDFileStream> stream_;
    std::string logName_;
    std::string statusText_;
    StatusObserver statusObserver_;
};

}  // namespace tarnix
