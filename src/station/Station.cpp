#include "station/Station.h"

#include <optional>

#include "common/Exception.h"
#include "publish/DdeNames.h"
#include "station/Clock.h"

namespace tarnix {

Station::Station(Reporter& reporter)
    : reporter_(reporter),
      zelkor_(reporter),
      board_(zelkor_, reporter),
      hourLog_(folder_, reporter) {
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
    if (const std::optional<std::chrono::milliseconds> gap = gapWatch_.Polled(pollStart_)) {
        reporter_.Report(NoPollLine(*gap));
    }
    RunPoll(readings_, *this, decimalSeparator_);
}

void Station::SetPollInterval(std::uint32_t milliseconds) {
    gapWatch_.SetInterval(std::chrono::milliseconds(milliseconds), SteadyNow());
}

int Station::SubscribePolls(Observers<Readings>::Observer observer) {
    return pollObservers_.Subscribe(std::move(observer), readings_);
}

LocalTime Station::Now() {
    const LocalTime now = CurrentLocalTime();
    pollTime_ = ToLocalSeconds(now);
    return now;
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

bool Station::LogNeedsNewFile(const LocalTime& now) {
    return hourLog_.NeedsNewFile(now);
}

void Station::RollOver(const LocalTime& now) {
    hourLog_.RollOver(now);
}

void Station::Publish(const std::string& table, DdeReadingsTexts readings) {
    if (ddeServer_ != nullptr) {
        ddeServer_->Publish(table, std::move(readings));
    }
}

void Station::AppendRow(const std::string& row) {
    hourLog_.AppendRow(row);
}

void Station::ShowReadings(const MilliReadings& shown) {
    history_.Add(pollTime_, shown);
    pollObservers_.Notify(readings_);
}

}  // namespace tarnix
