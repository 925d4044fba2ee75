// The measuring station: owns the board library binding, the board control,
// the hourly log, the DDE server and the readings, and runs the poll. The main
// window makes it, asks it to poll when its timer fires, and shows what it
// reports; the station never knows the windows.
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
#include "station/PollGapWatch.h"

namespace tarnix {

class Station : private PollPorts {
public:
    // Starts the DDE server under its default name (a failure is reported and
    // the station goes on without it). Nothing touches the board or the files
    // before Start. The reporter must outlive the station.
    explicit Station(Reporter& reporter);

    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Start-up, once: picks and configures the board, opens the hour's file
    // and registers the DDE service "Tarnix".
    void Start();

    // One poll: says first how long no poll ran if it comes late, looks for a
    // lost board when it is time, reads the board, writes the row, publishes
    // the table and tells the poll observers.
    void Poll();

    // The interval the poll timer fires at, by which a late poll is known.
    void SetPollInterval(std::uint32_t milliseconds);

    // The user's decimal symbol, for the texts of every later poll.
    void SetDecimalSeparator(char separator) { decimalSeparator_ = separator; }
    char DecimalSeparator() const { return decimalSeparator_; }

    // This poll's readings, NoReading where there are none.
    const Readings& CurrentReadings() const { return readings_; }

    // Every poll of the last 24 hours: this run's polls, and those of earlier
    // runs once TakeEarlierHistory has handed them over.
    const History& ReadingsHistory() const { return history_; }

    // Adds the polls read back from the hourly files to the history.
    void TakeEarlierHistory(History&& earlier) { history_.Merge(std::move(earlier)); }

    // The local time of the last poll (a poll's row and history entry carry it).
    LocalSeconds LastPollTime() const { return pollTime_; }

    // Told after every poll, with its readings.
    int SubscribePolls(Observers<Readings>::Observer observer);
    void UnsubscribePolls(int id) { pollObservers_.Unsubscribe(id); }

    HourLog& Log() { return hourLog_; }
    // The folder the hourly files go to, with its closing backslash.
    std::string LogFolderPath() const { return folder_.PathOf(""); }
    // Null when DDE could not be started.
    DdeServer* Dde() { return ddeServer_.get(); }

private:
    LocalTime Now() override;
    bool BoardInUse() override;
    void LookAgainForBoard() override;
    std::uint32_t ReadAllChannels(ScanWords& words) override;
    bool LogNeedsNewFile(const LocalTime& now) override;
    void RollOver(const LocalTime& now) override;
    void Publish(const std::string& table, DdeReadingsTexts readings) override;
    void AppendRow(const std::string& row) override;
    void ShowReadings(const MilliReadings& shown) override;

    Reporter& reporter_;
    ZelkorDll zelkor_;
    BoardControl board_;
    Win32LogFolder folder_;
    HourLog hourLog_;
    std::unique_ptr<DdeServer> ddeServer_;
    Readings readings_ = NoReadings();
    LocalSeconds pollTime_ = 0;
    History history_;
    char decimalSeparator_ = '.';
    Observers<Readings> pollObservers_;
    PollGapWatch gapWatch_;
    // When the poll running now started, on the steady clock.
    std::chrono::milliseconds pollStart_{0};
};

}  // namespace tarnix
