// The alarms and failures told to a person and not yet taken on by anyone.
// Each waits, whether it is still going on or over, until someone
// acknowledges them all at once; one still waiting is told again every hour
// after it was last told, until it is acknowledged.
#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

#include "notify/Notification.h"

namespace tarnix {

class Unacknowledged {
public:
    static constexpr std::chrono::hours ToldAgainAfter{1};

    // A notification of an alarm or failure that began, told at now (on a
    // clock that only goes forward).
    void Add(const Notification& began, std::chrono::milliseconds now);

    std::size_t Count() const { return waiting_.size(); }

    // Everything waiting is taken on: the list empties. The notifications
    // that were waiting, oldest first.
    std::vector<Notification> Acknowledge();

    // Those waiting that were last told an hour or more before now, to be
    // told again; they count from now on.
    std::vector<Notification> DueAgain(std::chrono::milliseconds now);

private:
    struct Waiting {
        Notification notification;
        std::chrono::milliseconds lastTold;
    };
    std::vector<Waiting> waiting_;
};

}  // namespace tarnix
