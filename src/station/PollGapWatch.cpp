/*
 * Judges lateness from countFrom_ but reports the gap from lastPoll_, so a changed interval
 * postpones the verdict without shortening the time reported.
 */
#include "station/PollGapWatch.h"

namespace tarnix {

void PollGapWatch::SetInterval(std::chrono::milliseconds interval, std::chrono::milliseconds now) {
    if (interval == interval_) {
        return;
    }
    interval_ = interval;
    if (countFrom_) {
        countFrom_ = now;
    }
}

std::optional<std::chrono::milliseconds> PollGapWatch::Polled(std::chrono::milliseconds now) {
    std::optional<std::chrono::milliseconds> gap;
    // At 10 s intervals, 20000 ms is not yet a gap and 20001 ms is.
    if (lastPoll_ && now - *countFrom_ > 2 * interval_) {
        gap = now - *lastPoll_;
    }
    lastPoll_ = now;
    countFrom_ = now;
    return gap;
}

std::string NoPollLine(std::chrono::milliseconds gap) {
    // Rounds to the nearest second: 124500 ms becomes 125, written as 2 min 5 s.
    const long long seconds = (gap.count() + 500) / 1000;
    const long long hours = seconds / 3600;
    const long long minutes = seconds / 60 % 60;
    std::string text;
    if (hours > 0) {
        text += std::to_string(hours) + " h ";
    }
    if (hours > 0 || minutes > 0) {
        text += std::to_string(minutes) + " min ";
    }
    return "No poll ran for " + text + std::to_string(seconds % 60) + " s.";
}

}  // namespace tarnix
