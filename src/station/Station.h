// The measuring station: owns the board library binding, the board control,
// the hourly log, the DDE server, the readings and their history, and runs the
// poll. The program makes it; the main window asks it to poll when its timer
// fires, and the windows show what it reports; the station never knows them.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>

#include "common/Observers.h"
#include "common/Reporter.h"
#include "device/BoardControl.h"
#include "device/ZelkorDll.h"
#include "history/History.h"
#include "measurement/Readings.h"
#include "publish/DdeServer.h"
#include "recording/HourLog.h"
#include "recording/Win32LogFile.h"
#include "station/PollCycle.h"
#include "station/PollSchedule.h"

namespace tarnix {

class Station : private PollPorts {
public:
    // Starts the DDE server under its default name (a failure is reported and
    // the station goes on without it). Nothing touches the board or the files
    // before Start. The texts of every poll write its readings with the
    // decimal symbol as it is then. Both must outlive the station.
    Station(Reporter& reporter, const Observed<char>& decimalSymbol);

    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Start-up, once: picks and configures the board, opens the hour's file
    // and registers the DDE service "Tarnix".
    void Start();

    // One poll, in the slot of the schedule it comes in: says first how long
    // no poll ran if slots went by without one, looks for a lost board when it
    // is time, reads the board, writes the row, publishes the table and tells
    // the poll observers.
    void Poll();

    // The poll interval: starts a new schedule of polls (see PollSchedule).
    void SetPollInterval(std::uint32_t milliseconds);
    // The poll timer fired: true when a poll is due now.
    bool PollDue() const;
    // How long the poll timer is to wait for the next poll.
    std::chrono::milliseconds UntilNextPoll() const;

    // This poll's readings, NoReading where there are none.
    const Readings& CurrentReadings() const { return readings_; }

    // Every poll of the last 24 hours: this run's polls, and those of earlier
    // runs once TakeEarlierHistory has handed them over.
    const History& ReadingsHistory() const { return history_; }

    // Adds the polls read back from the hourly files to the history.
    void TakeEarlierHistory(History&& earlier) { history_.Merge(std::move(earlier)); }

    // The last poll's record; an empty one (no time text) before the first.
    const PollRecord& LastPoll() const { return lastPoll_; }

    // Told after every poll, with its record (at once, with the last one's).
    Subscription SubscribePolls(Observers<PollRecord>::Observer observer);

    HourLog& Log() { return hourLog_; }
    // The folder the hourly files go to, with its closing backslash.
    std::string LogFolderPath() const { return folder_.PathOf(""); }
    // Null when DDE could not be started.
    DdeServer* Dde() { return ddeServer_.get(); }

private:
    PollTime Now() override;
    bool BoardInUse() override;
    void LookAgainForBoard() override;
    std::uint32_t ReadAllChannels(ScanWords& words) override;
    void ReadyLogFileFor(const LocalTime& now) override;
    void Publish(const PollRecord& poll) override;
    void WriteRow(const PollRecord& poll) override;
    void KeepInHistory(const PollRecord& poll) override;

    Reporter& reporter_;
    ZelkorDll zelkor_;
    BoardControl board_;
    Win32LogFolder folder_;
    HourLog hourLog_;
    std::unique_ptr<DdeServer> ddeServer_;
    Readings readings_ = NoReadings();
    PollRecord lastPoll_;
    History history_;
    const Observed<char>& decimalSymbol_;
    Observers<PollRecord> pollObservers_;
    PollSchedule schedule_;
    // When the poll running now started, on the steady clock.
    std::chrono::milliseconds pollStart_{0};
};

}  // namespace tarnix
