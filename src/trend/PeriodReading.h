// Reads a period from the hourly files on a thread of its own, reducing it as
// it reads (PeriodColumns), so that the trend window can draw it as the files
// come and a month takes no more memory than an hour. Choosing another period
// ends the reading: its owner lets it go, and it stops at the next piece of a
// file. The reading touches nothing of the polls': only the folder's files,
// opened shared.
//
// Built and ended on the window's thread; told is called on the reading's
// thread (hand it over, see HandOver); the columns and the progress are read
// on the window's thread under the reading's lock.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "trend/PeriodColumns.h"

namespace tarnix {

class PeriodReading {
public:
    struct Progress {
        std::int64_t hoursRead = 0;
        std::int64_t hours = 0;
        bool finished = false;
        // A line for each file not read whole (see HourFileNote), in time
        // order, each once.
        std::vector<std::string> notes;
    };

    // Starts reading the period [start, start + span] from folder's hourly
    // files ("" for the current folder); told follows the hours that brought
    // rows, at most five times a second, and the end.
    PeriodReading(std::string folder, LocalSeconds start, LocalSeconds span,
                  const std::array<PeriodLimits, ChannelCount>& limits, std::function<void()> told);
    // Stops the reading at its next piece of a file and waits for it.
    ~PeriodReading() = default;

    PeriodReading(const PeriodReading&) = delete;
    PeriodReading& operator=(const PeriodReading&) = delete;

    // Calls use(columns) with what has been read so far; what it returns.
    template <class Use>
    auto WithColumns(Use use) const {
        std::lock_guard<std::mutex> hold(lock_);
        return use(columns_);
    }

    Progress CurrentProgress() const;

private:
    void Read(const std::string& folder, std::stop_token stop);

    mutable std::mutex lock_;
    PeriodColumns columns_;
    Progress progress_;
    std::function<void()> told_;
    std::chrono::steady_clock::time_point lastTold_{};
    std::jthread thread_;
};

}  // namespace tarnix
