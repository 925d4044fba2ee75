#include "notify/Unacknowledged.h"

namespace tarnix {

void Unacknowledged::Add(const Notification& began, std::chrono::milliseconds now) {
    waiting_.push_back({began, now});
}

std::vector<Notification> Unacknowledged::Acknowledge() {
    std::vector<Notification> taken;
    taken.reserve(waiting_.size());
    for (Waiting& waiting : waiting_) {
        taken.push_back(std::move(waiting.notification));
    }
    waiting_.clear();
    return taken;
}

std::vector<Notification> Unacknowledged::DueAgain(std::chrono::milliseconds now) {
    std::vector<Notification> due;
    for (Waiting& waiting : waiting_) {
        if (now - waiting.lastTold >= ToldAgainAfter) {
            waiting.lastTold = now;
            due.push_back(waiting.notification);
        }
    }
    return due;
}

}  // namespace tarnix
