#include "publish/DdeLinkCounter.h"

namespace tarnix {

void DdeLinkCounter::PTDataOpen() {
    ++count_;
    UpdateDdeLabel();
}

void DdeLinkCounter::PTDataClose() {
    --count_;
    UpdateDdeLabel();
}

std::string DdeLinkCounter::DdeLabelText() const {
    return count_ == 0 ? std::string() : "DDE Links: " + std::to_string(count_);
}

void DdeLinkCounter::Subscribe(Observer observer) {
    observers_.push_back(std::move(observer));
    observers_.back()(*this);
}

void DdeLinkCounter::UpdateDdeLabel() {
    for (const Observer& observer : observers_) {
        observer(*this);
    }
}

}  // namespace tarnix
