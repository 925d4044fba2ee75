#include "history/PeriodExportJob.h"

#include <exception>
#include <utility>

namespace tarnix {

PeriodExportJob::PeriodExportJob(std::string folder, LocalSeconds start, LocalSeconds end,
                                 std::vector<int> channels, std::string path,
                                 const OpenExportTarget& open, std::function<void()> told)
    : path_(std::move(path)), told_(std::move(told)) {
    thread_ = std::jthread([this, folder = std::move(folder), start, end,
                            channels = std::move(channels), open](std::stop_token stop) {
        State done;
        try {
            const std::unique_ptr<ExportTarget> target = open(path_);
            ExportTarget& file = *target;
            done.result = ExportPeriod(folder, start, end, channels, file, stop,
                                       [this](std::int64_t hoursDone, std::int64_t hours) {
                                           {
                                               std::lock_guard<std::mutex> hold(lock_);
                                               state_.hoursDone = hoursDone;
                                               state_.hours = hours;
                                           }
                                           told_();
                                       });
            if (done.result.end == PeriodExport::End::Written && !file.Finish()) {
                done.result.end = PeriodExport::End::WriteFailed;
            }
            done.failure = file.Failure();
        } catch (const std::exception& e) {
            done.result.end = PeriodExport::End::WriteFailed;
            done.failure = e.what();
        }
        done.finished = true;
        {
            std::lock_guard<std::mutex> hold(lock_);
            done.hoursDone = state_.hoursDone;
            done.hours = state_.hours;
            state_ = std::move(done);
        }
        told_();
    });
}

PeriodExportJob::State PeriodExportJob::CurrentState() const {
    std::lock_guard<std::mutex> hold(lock_);
    return state_;
}

}  // namespace tarnix
