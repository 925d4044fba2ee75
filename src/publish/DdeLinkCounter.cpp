#include "publish/DdeLinkCounter.h"

namespace tarnix {

void DdeLinkCounter::Opened() {
    ++count_;
    observers_.Notify(*this);
}

void DdeLinkCounter::Closed() {
    --count_;
    observers_.Notify(*this);
}

std::string DdeLinkCounter::LabelText() const {
    return count_ == 0 ? std::string() : "DDE Links: " + std::to_string(count_);
}

Subscription DdeLinkCounter::Subscribe(Observers<DdeLinkCounter>::Observer observer) {
    return observers_.Subscribe(std::move(observer), *this);
}

}  // namespace tarnix
