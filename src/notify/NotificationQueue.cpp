/*
 * Holds waiting notifications oldest first and never lets Add or PutBack take them past Most;
 * TakeLetGo hands out the count of those dropped and starts it again from zero.
 */
#include "notify/NotificationQueue.h"

#include <utility>

namespace tarnix {

void NotificationQueue::Add(Notification notification) {
    if (waiting_.size() >= Most) {
        waiting_.pop_front();
        ++letGo_;
    }
    waiting_.push_back(std::move(notification));
}

Notification NotificationQueue::Take() {
    // The queue must not be empty here either.
    Notification oldest = std::move(waiting_.front());
    waiting_.pop_front();
    return oldest;
}

void NotificationQueue::PutBack(Notification notification) {
    if (waiting_.size() >= Most) {
        ++letGo_;
        return;
    }
    waiting_.push_front(std::move(notification));
}

std::uint64_t NotificationQueue::TakeLetGo() {
    return std::exchange(letGo_, 0);
}

}  // namespace tarnix
