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

std::uint64_t NotificationQueue::TakeLetGo() {
    return std::exchange(letGo_, 0);
}

}  // namespace tarnix
