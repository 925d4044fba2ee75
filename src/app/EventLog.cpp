#include "app/EventLog.h"

#include <algorithm>

namespace tarnix {

void EventLog::Add(const std::string& text) {
    const bool follows =
        selected_ == NoSelection || selected_ == static_cast<int>(lines_.size()) - 1;
    lines_.push_back(text);
    ++linesAdded_;
    if (follows) {
        selected_ = static_cast<int>(lines_.size()) - 1;
    }
    if (static_cast<int>(lines_.size()) > MaxLines) {
        lines_.pop_front();
        // A selection on the dropped line goes with it; any other moves up one.
        if (selected_ != NoSelection) {
            selected_ = selected_ == 0 ? NoSelection : selected_ - 1;
        }
        countText_ = "64+";
    } else {
        countText_ = std::to_string(lines_.size());
    }
    Notify();
}

void EventLog::Notify() {
    // An observer may subscribe, unsubscribe (itself or another) or log while
    // being told: only those still subscribed when their turn comes are called,
    // each through a copy that outlives its own unsubscribing.
    std::vector<int> ids;
    for (const auto& entry : observers_) {
        ids.push_back(entry.first);
    }
    for (int id : ids) {
        const auto it = std::find_if(observers_.begin(), observers_.end(),
                                     [id](const auto& entry) { return entry.first == id; });
        if (it != observers_.end()) {
            const Observer observer = it->second;
            observer(*this);
        }
    }
}

void EventLog::Select(int index) {
    selected_ = (index >= 0 && index < static_cast<int>(lines_.size())) ? index : NoSelection;
}

std::string EventLog::ButtonCaption() const {
    return countText_.empty() ? "Event Log" : "View Log(" + countText_ + ")";
}

int EventLog::Subscribe(Observer observer) {
    const int id = nextObserverId_++;
    observers_.emplace_back(id, std::move(observer));
    const Observer first = observers_.back().second;
    first(*this);
    return id;
}

void EventLog::Unsubscribe(int id) {
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

EventLog& TheEventLog() {
    static EventLog log;
    return log;
}

void AddLogMessage(const std::string& text) {
    TheEventLog().Add(text);
}

}  // namespace tarnix
