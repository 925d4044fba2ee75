// The notifications waiting for their way out, in order. While a web hook
// cannot be reached they wait, a thousand at the most: when more come, the
// oldest are let go and counted, so that a long outage costs memory within
// bounds and is said as one count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "notify/Notification.h"

namespace tarnix {

class NotificationQueue {
public:
    static constexpr std::size_t Most = 1000;

    // Puts notification last; the oldest waiting is let go when Most wait.
    void Add(Notification notification);

    bool Empty() const { return waiting_.empty(); }
    std::size_t Size() const { return waiting_.size(); }
    // The oldest waiting; the queue must not be empty.
    const Notification& Front() const { return waiting_.front(); }
    // The oldest is delivered (or given up): the next one is front.
    void Pop() { waiting_.pop_front(); }
    // The oldest, taken out to be delivered.
    Notification Take();
    // One taken and not delivered goes back to the front; when Most wait
    // meanwhile, it is the oldest and is let go instead.
    void PutBack(Notification notification);

    // How many were let go since the last take.
    std::uint64_t TakeLetGo();

private:
    std::deque<Notification> waiting_;
    std::uint64_t letGo_ = 0;
};

}  // namespace tarnix
