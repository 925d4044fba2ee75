// The program's parts and how they meet: the event log every part reports to,
// the user's decimal symbol, the station, the main window and the event log
// window, the trend window once asked for, at start-up the reading of the
// earlier hours' files, the plant's channel file, and the historian feed when
// asked for. The program entry makes one; every part lives as long as it does,
// and only it knows them all.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "channels/ChannelAlarms.h"
#include "channels/ChannelFileWatch.h"
#include "common/Observers.h"
#include "feed/HttpFeed.h"
#include "program/AlarmOutputs.h"
#include "recording/EventRecord.h"
#include "station/Clock.h"
#include "recording/Win32LogFile.h"
#include "station/Station.h"
#include "windows/EventLog.h"
#include "windows/HistoryReading.h"
#include "windows/LogWindow.h"
#include "windows/MainWindow.h"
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
    // The trend window, once a bar click or the system menu has opened it.
    TrendWindow* Trend() { return trendWindow_.get(); }
    // Null unless the command line asked for the historian feed.
    HttpFeed* Feed() { return feed_.get(); }

private:
    // Once: starts reading the earlier hours, starts the station and the poll
    // timer, and runs the first poll.
    void StartUp();
    void OnPoll(const PollRecord& poll);
    // Checks the poll's readings against the channel file's limits.
    void CheckAlarms(const PollRecord& poll);
    void OnLookAround();
    // Writes the lines added to the log since the last call to the record.
    void Record(const EventLog& log);
    void OnChannelClick(int channel, bool withCtrl);
    void OnShowTrend();
    void OnHistoryRead();
    // The trend window, made on first use; null when it cannot be made (the
    // event log says why).
    TrendWindow* EnsureTrend();

    EventLog log_{CurrentLocalTime};
    // Every line of the log, with its time, in the monthly record file.
    Win32LogFolder recordFolder_;
    EventRecord record_{recordFolder_, log_};
    std::uint64_t recordedLines_ = 0;
    Subscription recordSubscription_ =
        log_.Subscribe([this](const EventLog& log) { Record(log); });
    Observed<char> decimalSymbol_{'.'};
    Station station_;
    // The plant's channel file beside the hourly files, looked at every poll
    // and every two seconds between; the windows show its names.
    ChannelFileWatch channelFile_{station_.LogFolderPath() + ChannelFileName, log_};
    // The alarms of the channels the file gives limits, and their record.
    ChannelAlarms alarms_;
    MonthlyRecord alarmRecord_{recordFolder_, log_, AlarmRecordKind};
    MainWindow mainWindow_;
    // Owned by the main window: it stays above it and goes with it.
    LogWindow logWindow_;
    std::unique_ptr<TrendWindow> trendWindow_;
    // The earlier hours' files being read, from start-up until handed over.
    std::unique_ptr<HistoryReading> historyReading_;
    Subscription pollSubscription_;
    // Every poll to the historian, when the command line names one.
    std::unique_ptr<HttpFeed> feed_;
};

}  // namespace tarnix
