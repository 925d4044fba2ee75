// Collects the lines added to the program's event log while it lives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/EventLog.h"

namespace tarnix {

// Subscribes to the event log for its own lifetime and keeps the newest line whenever the count of
// added lines has grown. The first notice only sets the baseline in seen_. The callback holds
// this, so the object must not be copied.
class LogCapture {
public:
    LogCapture() {
        id_ = TheEventLog().Subscribe([this](const EventLog& log) {
            if (seen_ != Unset && log.LinesAdded() > seen_) {
                lines_.push_back(log.Lines().back());
            }
            seen_ = log.LinesAdded();
        });
    }
    ~LogCapture() { TheEventLog().Unsubscribe(id_); }

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Clear() { lines_.clear(); }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    static constexpr std::uint64_t Unset = ~std::uint64_t{0};
    int id_ = 0;
    std::uint64_t seen_ = Unset;
    std::vector<std::string> lines_;
};

}  // namespace tarnix
