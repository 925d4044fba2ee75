#include "station/Station.h"

#include <optional>

#include "common/Exception.h"
#include "publish/DdeNames.h"
#include "station/Clock.h"

namespace tarnix {

Station::Station(Reporter& reporter, const Observed<char>& decimalSymbol)
    : reporter_(reporter),
      zelkor_(reporter),
      board_(zelkor_, reporter),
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

void Station::Start() {
    board_.Open(SteadyNow());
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
    pollStart_ = SteadyNow();
    if (const std::optional<std::chrono::milliseconds> gap =
            schedule_.Take(pollStart_, MillisecondsIntoSecond())) {
        reporter_.Report(NoPollLine(*gap));
    }
    lastPoll_ = RunPoll(readings_, *this, decimalSymbol_.Get());
    pollObservers_.Notify(lastPoll_);
}

void Station::SetPollInterval(std::uint32_t milliseconds) {
    schedule_.SetInterval(std::chrono::milliseconds(milliseconds), SteadyNow(),
                          MillisecondsIntoSecond());
}

bool Station::PollDue() const {
    return schedule_.Due(SteadyNow());
}

std::chrono::milliseconds Station::UntilNextPoll() const {
    return schedule_.UntilNext(SteadyNow());
}

Subscription Station::SubscribePolls(Observers<PollRecord>::Observer observer) {
    return pollObservers_.Subscribe(std::move(observer), lastPoll_);
}

PollTime Station::Now() {
    return CurrentPollTime();
}

bool Station::BoardInUse() {
    return board_.BoardIndex() != NoBoard;
}

void Station::LookAgainForBoard() {
    board_.LookAgainIfDue(pollStart_);
}

std::uint32_t Station::ReadAllChannels(ScanWords& words) {
    return board_.ReadAllChannels(words, pollStart_);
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
