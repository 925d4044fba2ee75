#include "station/Station.h"

#include <algorithm>
#include <optional>
#include <string>

#include "common/Exception.h"
#include "publish/DdeNames.h"
#include "station/Clock.h"

namespace tarnix {

namespace {

// The longest a poll waits for the board's answer (and never longer than the
// poll interval), and how long the first poll waits for the board's opening.
constexpr std::chrono::milliseconds LongestAnswerWait{2000};
constexpr std::chrono::milliseconds OpeningAllowance{5000};

const std::string LateAnswerLine =
    "The board library has not answered in time; polls go on without readings.";

}  // namespace

Station::Station(Reporter& reporter, const Observed<char>& decimalSymbol)
    : reporter_(reporter),
      host_(boardLines_),
      libraryOutage_(reporter),
      hourLog_(folder_, reporter),
      decimalSymbol_(decimalSymbol) {
    // The item the polls publish on, under a default service name until
    // start-up registers the program's own.
    try {
        ddeServer_ = std::make_unique<DdeServer>(reporter_);
    } catch (const Exception& e) {
        reporter_.Report(e.Message());
    }
}

void Station::Start(std::function<void()> boardAnswered) {
    const std::chrono::milliseconds now = SteadyNow();
    worker_ = std::make_unique<BoardWorker>(host_, boardLines_, std::move(boardAnswered));
    worker_->Open(now);
    openAllowedUntil_ = now + OpeningAllowance;
    hourLog_.Open(CurrentLocalTime());
    if (ddeServer_ != nullptr) {
        // Without its name the server still answers under the default one.
        try {
            ddeServer_->SetServiceName(DdeServiceName);
        } catch (const Exception& e) {
            reporter_.Report(e.Message());
        }
    }
}

void Station::Poll() {
    if (pending_) {
        FinishPoll(nullptr);
    }
    // Read after the poll before has ended, however long its outputs took.
    const ClockReading clocks = ReadClocks();
    if (worker_ != nullptr && !worker_->Opened() && clocks.steady < openAllowedUntil_) {
        pollWaitsForBoard_ = true;
        return;
    }
    pollWaitsForBoard_ = false;
    StartPoll(clocks);
}

void Station::StartPoll(const ClockReading& clocks) {
    const std::chrono::milliseconds now = clocks.steady;
    if (const std::optional<std::chrono::milliseconds> gap =
            schedule_.Take(now, clocks.intoSecond)) {
        reporter_.Report(NoPollLine(*gap));
    }
    pending_ =
        PendingPoll{++polls_, clocks.wall, now + std::min(schedule_.Interval(), LongestAnswerWait)};
    if (worker_ == nullptr) {
        // Before start-up there is no board to ask.
        BoardAnswer none;
        none.answered = true;
        FinishPoll(&none);
        return;
    }
    worker_->Request(pending_->number, now);
}

void Station::TakeBoardAnswer() {
    if (worker_ == nullptr) {
        return;
    }
    if (pollWaitsForBoard_ && worker_->Opened()) {
        Poll();
    }
    const std::optional<BoardWorker::Answer> answer = worker_->TakeAnswer();
    // An answer that came after its poll's deadline belongs to no poll.
    if (answer && pending_ && answer->poll == pending_->number) {
        FinishPoll(&answer->answer);
    }
}

void Station::KeepDeadlines() {
    const std::chrono::milliseconds now = SteadyNow();
    if (pending_ && now >= pending_->deadline) {
        FinishPoll(nullptr);
    }
    if (pollWaitsForBoard_ && now >= openAllowedUntil_) {
        Poll();
    }
}

void Station::FinishPoll(const BoardAnswer* answer) {
    for (const std::string& line : boardLines_.Take()) {
        reporter_.Report(line);
    }
    if (answer != nullptr && answer->answered) {
        libraryOutage_.End([](const std::string& polls) {
            return "The board library answers again after " + polls + ".";
        });
        answerReadings_ = answer->readings;
    } else {
        libraryOutage_.Happened(answer != nullptr ? answer->failure : LateAnswerLine);
        answerReadings_ = NoReadings();
    }
    lastPoll_ = RunPoll(readings_, *this, decimalSymbol_.Get());
    pending_.reset();
    pollObservers_.Notify(lastPoll_);
}

void Station::SetPollInterval(std::uint32_t milliseconds) {
    const ClockReading clocks = ReadClocks();
    schedule_.SetInterval(std::chrono::milliseconds(milliseconds), clocks.steady,
                          clocks.intoSecond);
}

bool Station::PollDue() const {
    return !pollWaitsForBoard_ && schedule_.Due(SteadyNow());
}

std::chrono::milliseconds Station::UntilNextPoll() const {
    const std::chrono::milliseconds now = SteadyNow();
    std::chrono::milliseconds wait =
        pollWaitsForBoard_ ? openAllowedUntil_ - now : schedule_.UntilNext(now);
    if (pending_) {
        wait = std::min(wait, pending_->deadline - now);
    }
    return std::max(wait, std::chrono::milliseconds{0});
}

Subscription Station::SubscribePolls(Observers<PollRecord>::Observer observer) {
    return pollObservers_.Subscribe(std::move(observer), lastPoll_);
}

PollTime Station::Now() {
    return pending_->time;
}

Readings Station::ReadBoard() {
    return answerReadings_;
}

void Station::ReadyLogFileFor(const LocalTime& now) {
    hourLog_.RollOver(now);
}

void Station::Publish(const PollRecord& poll) {
    if (ddeServer_ != nullptr) {
        ddeServer_->Publish(poll);
    }
}

void Station::WriteRow(const PollRecord& poll) {
    hourLog_.AppendRow(poll);
}

void Station::KeepInHistory(const PollRecord& poll) {
    history_.Add(poll);
}

}  // namespace tarnix
