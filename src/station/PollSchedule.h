// When the polls are due. Each poll after the first is due at the start of
// the schedule plus a whole number of intervals, counted on a clock that does
// not drift and that counts a suspended computer's sleep (not the wall clock,
// which may be set back or forward), and a little after the wall clock's
// second has begun, so that at one poll a second every second has its poll. A
// poll that comes too late for its slot is not made up for: the slots that
// went by without a poll are said by the gap line, and no two polls share a
// slot. A changed interval starts a new schedule.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace tarnix {

class PollSchedule {
public:
    using Milliseconds = std::chrono::milliseconds;

    // How far into its slot a poll is due: past the start of the wall clock's
    // second, which the steady clock's and the wall clock's ticks may see a
    // few milliseconds apart.
    static constexpr Milliseconds DueInto{20};

    // Times (now) are on the steady clock, in milliseconds from any start;
    // intoSecond is how far the wall clock is into its second at now.

    // Starts a schedule of interval (whole seconds) at now: now's slot is
    // taken (the poll there runs now or has run), the next is due an interval
    // on. The same interval again changes nothing.
    void SetInterval(Milliseconds interval, Milliseconds now, Milliseconds intoSecond);

    // The poll timer fired at now: true when a slot not taken yet has begun.
    bool Due(Milliseconds now) const;

    // A poll starts at now and takes its slot: how long it has been since the
    // poll before when slots went by without a poll since (nothing for the
    // first poll, nothing across a change of interval).
    std::optional<Milliseconds> Take(Milliseconds now, Milliseconds intoSecond);

    // How long from now the poll timer is to wait for the next slot.
    Milliseconds UntilNext(Milliseconds now) const;

    Milliseconds Interval() const { return interval_; }

private:
    std::int64_t SlotAt(Milliseconds now) const;
    // Keeps the slots' starts on the wall clock's seconds, which move against
    // the steady clock by a few milliseconds a day.
    void Align(Milliseconds now, Milliseconds intoSecond);

    Milliseconds interval_{10000};
    // The start of slot 0.
    Milliseconds origin_{0};
    // The first slot not taken yet.
    std::int64_t nextSlot_ = 0;
    std::optional<Milliseconds> lastPoll_;
    // No poll yet since the interval last changed.
    bool fresh_ = true;
};

// The event-log line for a gap, in whole seconds: "No poll ran for 12 s.",
// "No poll ran for 2 min 5 s.", "No poll ran for 30 h 0 min 7 s.".
std::string NoPollLine(std::chrono::milliseconds gap);

}  // namespace tarnix
