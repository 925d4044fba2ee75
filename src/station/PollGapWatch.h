// Notices a poll that comes late: more than two intervals after the one
// before, as after a board library that held the program up or a computer that
// was suspended. The rows of that time are missing from the CSV file, and the
// event log is to say so rather than leave a silent gap.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace tarnix {

class PollGapWatch {
public:
    // Times (now) are on a clock that only moves forward and counts a suspended
    // computer's sleep, in milliseconds from any start.

    // The interval the polls come at. A changed one restarts the wait for the
    // next poll at now, as the poll timer's count restarts; the same interval
    // again changes nothing.
    void SetInterval(std::chrono::milliseconds interval, std::chrono::milliseconds now);

    // A poll starts at now: how long it has been since the one before, when
    // that is more than two intervals (and the timer was not restarted since);
    // nothing otherwise, and nothing for the first poll.
    std::optional<std::chrono::milliseconds> Polled(std::chrono::milliseconds now);

private:
    std::chrono::milliseconds interval_{10000};
    std::optional<std::chrono::milliseconds> lastPoll_;
    // The later of the last poll and the last change of interval: when the
    // timer last started counting towards the next poll.
    std::optional<std::chrono::milliseconds> countFrom_;
};

// The event-log line for a gap, in whole seconds: "No poll ran for 12 s.",
// "No poll ran for 2 min 5 s.", "No poll ran for 30 h 0 min 7 s.".
std::string NoPollLine(std::chrono::milliseconds gap);

}  // namespace tarnix
