// The composition root: the program's parts and how they meet. The event log
// every part reports to, the user's decimal symbol, the alarms each poll is
// judged by and the outputs it goes to (hourly file, notifications, DDE,
// trend, historian feed, Modbus TCP server, chart: see AddPollOutputs), the
// board behind its host process, the station that polls it, the main window
// and the event log window, the trend window once asked for, and at start-up
// the reading of the earlier hours' files. The program entry makes one; every
// part lives as long as it does, and only it knows them all.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boardlink/BoardHostProcess.h"
#include "channels/ChannelAlarms.h"
#include "channels/ChannelFileWatch.h"
#include "common/Clock.h"
#include "common/CollectedLines.h"
#include "common/HandOver.h"
#include "common/Observers.h"
#include "common/ThreadTimer.h"
#include "feed/HttpFeed.h"
#include "history/History.h"
#include "history/HistoryReading.h"
#include "modbus/ModbusOutput.h"
#include "notify/DiskRoom.h"
#include "notify/NotifyOutput.h"
#include "program/AlarmOutputs.h"
#include "publish/DdeServer.h"
#include "recording/DataFolderKeeping.h"
#include "recording/EventRecord.h"
#include "recording/HourLog.h"
#include "recording/Win32LogFile.h"
#include "station/BoardWorker.h"
#include "station/PollOutputs.h"
#include "station/Station.h"
#include "station/SystemStationClock.h"
#include "windows/EventLog.h"
#include "windows/LogWindow.h"
#include "windows/MainWindow.h"
#include "windows/RegionalSettings.h"
#include "windows/TrendWindow.h"

namespace tarnix {

class Program {
public:
    // Makes the parts, the main window not yet shown; the command-line
    // arguments (the program's name not among them) set the interval. Start-up
    // runs on the first idle moment of the message loop.
    explicit Program(const std::vector<std::string>& arguments);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    MainWindow& Main() { return mainWindow_; }
    Station& OwnStation() { return station_; }
    const Observed<char>& DecimalSymbol() const { return decimalSymbol_; }
    // Every poll of the last 24 hours: this run's polls, and those of earlier
    // runs once they have been read back from the hourly files.
    const History& ReadingsHistory() const { return history_; }
    // The trend window, once a bar click or the system menu has opened it.
    TrendWindow* Trend() { return trendWindow_.get(); }
    // Null unless the command line asked for the historian feed.
    HttpFeed* Feed() { return feed_.get(); }

private:
    // The DDE server under its default name until start-up names it, or null
    // when it cannot start (the program goes on without DDE).
    static std::unique_ptr<DdeServer> StartDdeServer(Reporter& reporter);
    // The outputs of every poll, in the order they see it.
    void AddPollOutputs();
    // Once: starts reading the earlier hours, opens the hour's file, names the
    // DDE service and starts the station.
    void StartUp();
    // Checks the poll's readings against the channel file's limits (looked
    // at first): each change to the event log and the alarm record.
    void JudgeAlarms(const PollRecord& poll);
    // What the feed did with the polls before this one, and this one to it.
    void Feed(const PollRecord& poll);
    void OnLookAround();
    // Writes the lines added to the log since the last call to the record.
    void Record(const EventLog& log);
    // What the poll says of the PC's health, to the notifications' rules.
    void Notify(const PollRecord& poll);
    // "Acknowledge" clicked: who took on what waited, in the records.
    void OnAcknowledge();
    // Whether the run before this one ended without a close; from now on
    // this run is marked as running.
    bool RunningMarkerLeftOver();
    void OnChannelClick(int channel, bool withCtrl);
    void OnShowTrend();
    void OnHistoryRead();
    // The trend window, made on first use; null when it cannot be made (the
    // event log says why).
    TrendWindow* EnsureTrend();

    EventLog log_{CurrentLocalTime};
    // The working folder: the hourly files, the records and the channel file.
    Win32LogFolder folder_;
    // Every line of the log, with its time, in the monthly record file.
    EventRecord record_{folder_, log_};
    std::uint64_t recordedLines_ = 0;
    Subscription recordSubscription_ = log_.Subscribe([this](const EventLog& log) { Record(log); });
    Observed<char> decimalSymbol_{ReadDecimalSymbol()};

    // What the polls go to.
    HourLog hourLog_{folder_, log_};
    std::unique_ptr<DdeServer> dde_ = StartDdeServer(log_);
    History history_;
    // The plant's channel file, looked at every poll and every two seconds
    // between; the windows show its names.
    ChannelFileWatch channelFile_{folder_.PathOf(ChannelFileName), log_,
                                  ChannelFileWatch::Calibration::Said};
    // The alarms of the channels the file gives limits, and their record.
    ChannelAlarms alarms_;
    MonthlyRecord alarmRecord_{folder_, log_, AlarmRecordKind};

    // The board behind its host process, asked on a thread of its own; its
    // word that an answer is there is handed to the station on this thread.
    CollectedLines boardLines_;
    BoardHostProcess boardHost_{boardLines_};
    HandOver boardAnswers_{log_, [this] { station_.BoardAnswered(); }};
    BoardWorker board_{boardHost_, boardLines_, [this] { boardAnswers_.Post(); }};
    SystemStationClock stationClock_{log_, [this] { station_.Wake(); }};
    PollOutputs outputs_{log_, alarms_, [this](const PollRecord& poll) { JudgeAlarms(poll); }};
    Station station_{log_,     stationClock_,  board_,
                     outputs_, decimalSymbol_, channelFile_.ChannelSensors()};

    MainWindow mainWindow_;
    // Owned by the main window: it stays above it and goes with it.
    LogWindow logWindow_;
    std::unique_ptr<TrendWindow> trendWindow_;
    // The earlier hours' files being read, from start-up until handed over.
    HandOver historyRead_{log_, [this] { OnHistoryRead(); }};
    std::unique_ptr<HistoryReading> historyReading_;
    // Between polls, the channel file is looked at this often, so that a long
    // poll interval does not delay it.
    ThreadTimer lookAround_{log_, [this] { OnLookAround(); }};
    // Every poll to the historian, when the command line names one.
    std::unique_ptr<HttpFeed> feed_;
    // Every poll's registers to Modbus TCP clients, when the command line asks.
    std::unique_ptr<ModbusOutput> modbus_;
    // The days the data folder's files are kept, when the command line says;
    // their keeping from start-up on.
    std::optional<int> keptDays_;
    std::unique_ptr<DataFolderKeeping> keeping_;
    // The unit people read temperatures in (the command line's /U=).
    TemperatureUnit unit_ = TemperatureUnit::Fahrenheit;
    // Telling a person: the rules and the ways out the command line asks
    // for; their lines come back through the hand-over.
    HandOver notifyLines_{log_, [this] {
                              if (notify_ != nullptr) {
                                  notify_->TakeLines();
                              }
                          }};
    std::unique_ptr<NotifyOutput> notify_;
    DiskRoom diskRoom_{folder_.PathOf("")};
};

}  // namespace tarnix
