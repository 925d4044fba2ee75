// The alarms and failures told to a person and not yet taken on by anyone.
// Each waits, whether it is still going on or over, until someone
// acknowledges them all at once, and is told again every hour after it was
// last told until then. A channel that alarms again and again is told again
// once an hour for all its alarms of a kind, by its latest; and the list is
// bounded: past a thousand, the oldest are only counted.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <vector>

#include "notify/Notification.h"

namespace tarnix {

class Unacknowledged {
public:
    static constexpr std::chrono::hours ToldAgainAfter{1};
    static constexpr std::size_t MostKept = 1000;

    // A notification of an alarm or failure that began, told at now (on a
    // clock that only goes forward).
    void Add(const Notification& began, std::chrono::milliseconds now);

    // How many wait, those only counted included.
    std::size_t Count() const { return waiting_.size() + onlyCounted_; }

    // Everything waiting is taken on: the list empties. The notifications
    // that were kept, oldest first.
    std::vector<Notification> Acknowledge();

    // What is due to be told again at now: for each event and channel whose
    // last telling is an hour or more ago, its latest notification; those
    // count from now on.
    std::vector<Notification> DueAgain(std::chrono::milliseconds now);

private:
    struct Waiting {
        Notification notification;
        std::chrono::milliseconds lastTold;
    };
    std::deque<Waiting> waiting_;
    std::size_t onlyCounted_ = 0;
};

}  // namespace tarnix
