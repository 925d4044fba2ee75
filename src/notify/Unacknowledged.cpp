#include "notify/Unacknowledged.h"

#include <utility>

namespace tarnix {

namespace {

bool SameKind(const Notification& a, const Notification& b) {
    return a.event == b.event && a.channel == b.channel;
}

}  // namespace

void Unacknowledged::Add(const Notification& began, std::chrono::milliseconds now) {
    if (waiting_.size() >= MostKept) {
        waiting_.pop_front();
        ++onlyCounted_;
    }
    // The kind was told just now: its earlier ones are due an hour from now.
    for (Waiting& waiting : waiting_) {
        if (SameKind(waiting.notification, began)) {
            waiting.lastTold = now;
        }
    }
    waiting_.push_back({began, now});
}

std::vector<Notification> Unacknowledged::Acknowledge() {
    std::vector<Notification> taken;
    taken.reserve(waiting_.size());
    for (Waiting& waiting : waiting_) {
        taken.push_back(std::move(waiting.notification));
    }
    waiting_.clear();
    onlyCounted_ = 0;
    return taken;
}

std::vector<Notification> Unacknowledged::DueAgain(std::chrono::milliseconds now) {
    std::vector<Notification> due;
    // Newest first, so that each kind is told by its latest.
    for (auto entry = waiting_.rbegin(); entry != waiting_.rend(); ++entry) {
        if (now - entry->lastTold < ToldAgainAfter) {
            continue;
        }
        bool told = false;
        for (const Notification& notification : due) {
            told = told || SameKind(notification, entry->notification);
        }
        if (!told) {
            due.push_back(entry->notification);
        }
        entry->lastTold = now;
    }
    return {due.rbegin(), due.rend()};
}

}  // namespace tarnix
