#include "station/PollSchedule.h"

#include "common/DurationText.h"

namespace tarnix {

namespace {

constexpr std::chrono::milliseconds Second{1000};

// The remainder of a by b, in [0, b).
std::chrono::milliseconds Modulo(std::chrono::milliseconds a, std::chrono::milliseconds b) {
    return ((a % b) + b) % b;
}

}  // namespace

void PollSchedule::SetInterval(Milliseconds interval, Milliseconds now, Milliseconds intoSecond) {
    if (interval == interval_ && !fresh_) {
        return;
    }
    interval_ = interval;
    origin_ = now - intoSecond;
    nextSlot_ = SlotAt(now) + 1;
    fresh_ = true;
}

std::int64_t PollSchedule::SlotAt(Milliseconds now) const {
    const Milliseconds since = now - origin_;
    return since.count() >= 0 ? since / interval_ : -1;
}

bool PollSchedule::Due(Milliseconds now) const {
    return SlotAt(now) >= nextSlot_;
}

std::optional<PollSchedule::Milliseconds> PollSchedule::Take(Milliseconds now,
                                                             Milliseconds intoSecond) {
    const std::int64_t slot = SlotAt(now);
    std::optional<Milliseconds> gap;
    if (lastPoll_ && !fresh_ && slot > nextSlot_) {
        gap = now - *lastPoll_;
    }
    if (slot >= nextSlot_) {
        nextSlot_ = slot + 1;
    }
    lastPoll_ = now;
    fresh_ = false;
    Align(now, intoSecond);
    return gap;
}

void PollSchedule::Align(Milliseconds now, Milliseconds intoSecond) {
    // Where the steady clock puts now in its second, against where the wall
    // clock does: a small difference is the clocks moving apart, and the
    // slots follow the wall clock's seconds by that much. A large one is the
    // wall clock set, which the slots do not follow.
    Milliseconds drift = Modulo(now - origin_, Second) - intoSecond;
    if (drift > Second / 2) {
        drift -= Second;
    } else if (drift < -Second / 2) {
        drift += Second;
    }
    if (drift > -Second / 10 && drift < Second / 10) {
        origin_ += drift;
    }
}

PollSchedule::Milliseconds PollSchedule::UntilNext(Milliseconds now) const {
    const Milliseconds due = origin_ + nextSlot_ * interval_ + DueInto;
    return due > now ? due - now : Milliseconds(0);
}

std::string NoPollLine(std::chrono::milliseconds gap) {
    return "No poll ran for " + DurationText(gap) + ".";
}

}  // namespace tarnix
