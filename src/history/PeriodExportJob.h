// An export of a period running on a thread of its own, so that the window
// stays live and the polls go on: the rows stream from the hourly files into
// an ExportTarget, whose name is given only when the export is whole. Built and
// ended on the window's thread; told is called on the export's thread after
// each hour and at the end (hand it over, see HandOver).
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/LocalSeconds.h"
#include "history/PeriodExport.h"
#include "recording/ExportTarget.h"

namespace tarnix {

class PeriodExportJob {
public:
    struct State {
        std::int64_t hoursDone = 0;
        std::int64_t hours = 0;
        bool finished = false;
        PeriodExport result;
        // Why the file could not be made, written or named; empty when it was.
        std::string failure;
    };

    // Starts exporting [start, end) of folder's hourly files with channels to
    // the target open makes for path.
    PeriodExportJob(std::string folder, LocalSeconds start, LocalSeconds end,
                    std::vector<int> channels, std::string path, const OpenExportTarget& open,
                    std::function<void()> told);
    // Cancels an export still going on and waits for it: no file is left.
    ~PeriodExportJob() = default;

    PeriodExportJob(const PeriodExportJob&) = delete;
    PeriodExportJob& operator=(const PeriodExportJob&) = delete;

    void Cancel() { thread_.request_stop(); }
    State CurrentState() const;
    const std::string& Path() const { return path_; }

private:
    const std::string path_;
    std::function<void()> told_;
    mutable std::mutex lock_;
    State state_;
    std::jthread thread_;
};

}  // namespace tarnix
