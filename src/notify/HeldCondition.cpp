#include "notify/HeldCondition.h"

namespace tarnix {

HeldCondition::Change HeldCondition::Update(bool holds, std::chrono::milliseconds now) {
    if (!holds) {
        since_.reset();
        if (told_) {
            told_ = false;
            return Change::Ended;
        }
        return Change::None;
    }
    if (!since_) {
        since_ = now;
    }
    if (!told_ && now - *since_ >= holdFor_) {
        told_ = true;
        return Change::Began;
    }
    return Change::None;
}

}  // namespace tarnix
