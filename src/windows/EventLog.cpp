#include "windows/EventLog.h"

namespace tarnix {

void EventLog::Add(const std::string& text) {
    const bool follows =
        selected_ == NoSelection || selected_ == static_cast<int>(lines_.size()) - 1;
    lines_.push_back(text);
    times_.push_back(clock_ ? clock_() : LocalTime{});
    ++linesAdded_;
    if (follows) {
        selected_ = static_cast<int>(lines_.size()) - 1;
    }
    if (static_cast<int>(lines_.size()) > MaxLines) {
        lines_.pop_front();
        times_.pop_front();
        // A selection on the dropped line goes with it; any other moves up one.
        if (selected_ != NoSelection) {
            selected_ = selected_ == 0 ? NoSelection : selected_ - 1;
        }
        countText_ = "64+";
    } else {
        countText_ = std::to_string(lines_.size());
    }
    observers_.Notify(*this);
}

void EventLog::Select(int index) {
    selected_ = (index >= 0 && index < static_cast<int>(lines_.size())) ? index : NoSelection;
}

std::string EventLog::ButtonCaption() const {
    return countText_.empty() ? "Event Log" : "View Log(" + countText_ + ")";
}

Subscription EventLog::Subscribe(Observers<EventLog>::Observer observer) {
    return observers_.Subscribe(std::move(observer), *this);
}

}  // namespace tarnix
