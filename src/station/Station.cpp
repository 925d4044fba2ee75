/*
 * Makes each poll in two halves: StartPoll takes a schedule slot and asks the board, and
 * FinishPoll turns the answer, or the lack of one, into a record for the outputs. Between them
 * pending_ holds the poll, and its number tells the awaited answer from a late one. Once started,
 * Wake and BoardAnswered both rearm the clock before returning, as either may have changed what
 * comes next.
 */
#include "station/Station.h"

#include <algorithm>
#include <string>

#include "station/MakePollRecord.h"

namespace tarnix {

namespace {

// The longest a poll waits for the board's answer (and never longer than the
// poll interval), and how long the first poll waits for the board's opening.
constexpr std::chrono::milliseconds LongestAnswerWait{2000};
constexpr std::chrono::milliseconds OpeningAllowance{5000};

const std::string LateAnswerLine =
    "The board library has not answered in time; polls go on without readings.";

}  // namespace

Station::Station(Reporter& reporter, StationClock& clock, PollBoard& board, PollOutputs& outputs,
                 const Observed<char>& decimalSymbol, const Sensors& sensors)
    : reporter_(reporter),
      clock_(clock),
      board_(board),
      outputs_(outputs),
      decimalSymbol_(decimalSymbol),
      sensors_(sensors),
      libraryOutage_(reporter) {}

void Station::Start() {
    const std::chrono::milliseconds now = clock_.Steady();
    board_.Open(now);
    openAllowedUntil_ = now + OpeningAllowance;
    started_ = true;
    Poll();
    ArmClock();
}

void Station::Poll() {
    // StartPoll overwrites pending_, so a poll still waiting must end here or its record would be
    // lost.
    if (pending_) {
        FinishPoll(nullptr);
    }
    // Read after the poll before has ended, however long its outputs took.
    const ClockReading clocks = clock_.Read();
    // No slot is taken yet. BoardAnswered, or Wake once the allowance is over, calls Poll again.
    if (started_ && !board_.Opened() && clocks.steady < openAllowedUntil_) {
        pollWaitsForBoard_ = true;
        return;
    }
    pollWaitsForBoard_ = false;
    StartPoll(clocks);
}

void Station::StartPoll(const ClockReading& clocks) {
    const std::chrono::milliseconds now = clocks.steady;
    const std::optional<std::chrono::milliseconds> gap = schedule_.Take(now, clocks.intoSecond);
    if (gap) {
        reporter_.Report(NoPollLine(*gap));
    }
    // At a 10 s interval the deadline is 2 s away, at a 1 s interval 1 s.
    pending_ =
        PendingPoll{++polls_, clocks.wall, now + std::min(schedule_.Interval(), LongestAnswerWait),
                    gap.value_or(std::chrono::milliseconds(0))};
    if (!started_) {
        BoardAnswer none;
        // Marked as answered though it has no scan, so that FinishPoll records no library outage.
        none.answered = true;
        FinishPoll(&none);
        return;
    }
    board_.Request(pending_->number, now);
}

void Station::Wake() {
    const std::chrono::milliseconds now = clock_.Steady();
    if (pending_ && now >= pending_->deadline) {
        FinishPoll(nullptr);
    }
    // While the first poll is held back, the schedule is not consulted, only the opening
    // allowance.
    if (pollWaitsForBoard_ ? now >= openAllowedUntil_ : schedule_.Due(now)) {
        Poll();
    }
    ArmClock();
}

void Station::BoardAnswered() {
    if (!started_) {
        return;
    }
    // Done before TakeAnswer, so a board that answers within Request has its answer used in this
    // same call.
    if (pollWaitsForBoard_ && board_.Opened()) {
        Poll();
    }
    // The slot is emptied even if the answer is dropped: with poll 7 pending, an answer to 6 is
    // discarded and 7 keeps waiting.
    const std::optional<PollBoard::Answer> answer = board_.TakeAnswer();
    // An answer that came after its poll's deadline belongs to no poll.
    if (answer && pending_ && answer->poll == pending_->number) {
        FinishPoll(&answer->answer);
    }
    ArmClock();
}

void Station::FinishPoll(const BoardAnswer* answer) {
    for (const std::string& line : board_.TakeLines()) {
        reporter_.Report(line);
    }
    if (answer != nullptr && answer->answered) {
        libraryOutage_.End([](const std::string& polls) {
            return "The board library answers again after " + polls + ".";
        });
        // An answer without a scan still ends the outage, but leaves the poll without readings.
        readings_ = answer->scan ? ConvertScan(*answer->scan, sensors_) : NoReadings();
    } else {
        libraryOutage_.Happened(answer != nullptr ? answer->failure : LateAnswerLine);
        readings_ = NoReadings();
    }
    // Copied out so that pending_ can be cleared before the outputs run; anything they call finds
    // no poll pending.
    const PollTime time = pending_->time;
    const std::chrono::milliseconds gapBefore = pending_->gapBefore;
    pending_.reset();
    lastPoll_ = MakePollRecord(time.local, readings_, decimalSymbol_.Get());
    lastPoll_.utcSeconds = time.utcSeconds;
    lastPoll_.gapBefore = gapBefore;
    outputs_.Hand(lastPoll_);
}

void Station::SetPollInterval(std::uint32_t milliseconds) {
    const ClockReading clocks = clock_.Read();
    // A pending poll keeps the deadline it was given under the old interval.
    schedule_.SetInterval(std::chrono::milliseconds(milliseconds), clocks.steady,
                          clocks.intoSecond);
    if (started_) {
        ArmClock();
    }
}

void Station::ArmClock() {
    const std::chrono::milliseconds now = clock_.Steady();
    std::chrono::milliseconds wait =
        pollWaitsForBoard_ ? openAllowedUntil_ - now : schedule_.UntilNext(now);
    // The earlier event wins: a deadline in 300 ms beats a slot in 9000 ms.
    if (pending_) {
        wait = std::min(wait, pending_->deadline - now);
    }
    // A deadline or allowance already past makes wait negative, which is raised to zero.
    clock_.WakeAfter(std::max(wait, std::chrono::milliseconds{0}));
}

}  // namespace tarnix
