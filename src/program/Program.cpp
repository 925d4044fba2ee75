#include "program/Program.h"

#include <exception>
#include <utility>

#include "common/Exception.h"
#include "program/HistorianFeed.h"
#include "station/Clock.h"
#include "windows/Application.h"

namespace tarnix {

Program::Program(const std::vector<std::string>& arguments)
    : station_(log_, decimalSymbol_),
      mainWindow_(arguments, station_, log_, decimalSymbol_,
                  MainWindow::Actions{
                      [this](int channel, bool withCtrl) { OnChannelClick(channel, withCtrl); },
                      [this] { OnShowTrend(); }, [this] { OnHistoryRead(); },
                      [this] { OnLookAround(); }}),
      logWindow_(mainWindow_.Handle(), log_) {
    mainWindow_.SetLogWindow(&logWindow_);
    mainWindow_.SetChannelNames(channelFile_.Names());
    pollSubscription_ = station_.SubscribePolls([this](const PollRecord& poll) { OnPoll(poll); });
    // After the subscription, which is told the (empty) last poll at once.
    feed_ = StartHistorianFeed(log_);
    TheApplication().SetOnIdle([this] {
        TheApplication().SetOnIdle(nullptr);
        try {
            StartUp();
        } catch (const std::exception& e) {
            log_.Report(e.what());
        }
    });
}

Program::~Program() {
    // Start-up never ran: nothing may call into the parts once they are gone.
    if (TheApplication().HasIdleHook()) {
        TheApplication().SetOnIdle(nullptr);
    }
}

void Program::StartUp() {
    logWindow_.SetCaption("Tarnix - Log");
    // Rows from the first poll on go into the history as they are taken; the
    // files are read up to the second before it.
    try {
        historyReading_ = std::make_unique<HistoryReading>(
            mainWindow_.Handle(), MainWindow::HistoryReadMessage, station_.LogFolderPath(),
            ToLocalSeconds(CurrentLocalTime()));
    } catch (const std::exception& e) {
        log_.Report(HistoryReading::FailureText + std::string(e.what()));
    }
    station_.Start([window = mainWindow_.Handle()] {
        PostMessageA(window, MainWindow::BoardAnswerMessage, 0, 0);
    });
    mainWindow_.StartPolling();
    station_.Poll();
}

void Program::Record(const EventLog& log) {
    // A line the record says of itself (it cannot be written) comes back here
    // while a line is written: each line is taken before it is written.
    while (recordedLines_ < log.LinesAdded()) {
        const std::uint64_t line = recordedLines_++;
        const std::uint64_t first = log.LinesAdded() - log.Lines().size();
        if (line >= first) {
            const auto index = static_cast<std::size_t>(line - first);
            const std::string text = log.Lines()[index];
            record_.Write(log.Times()[index], text);
        }
    }
}

void Program::OnLookAround() {
    // A channel file saved between polls: its names and limits apply to the
    // last poll's readings at once.
    if (channelFile_.Look(decimalSymbol_.Get()) && !station_.LastPoll().timeText.empty()) {
        CheckAlarms(station_.LastPoll());
        mainWindow_.ShowPoll();
    }
}

void Program::OnPoll(const PollRecord& poll) {
    channelFile_.Look(decimalSymbol_.Get());
    // Told the last poll at once when subscribing: before the first poll
    // there are no readings to judge.
    if (!poll.timeText.empty()) {
        CheckAlarms(poll);
    }
    if (feed_ != nullptr) {
        // What the feed did with the polls before this one.
        for (const std::string& line : feed_->TakeLines()) {
            log_.Report(line);
        }
        mainWindow_.ShowFeedState(feed_->StateText());
        feed_->Add(poll);
    }
    mainWindow_.ShowPoll();
    if (trendWindow_ != nullptr) {
        trendWindow_->Follow(ToLocalSeconds(poll.time));
    }
}

void Program::CheckAlarms(const PollRecord& poll) {
    for (const AlarmChange& change :
         alarms_.Check(poll.thousandths, channelFile_.Settings(), SteadyNow())) {
        log_.Report(AlarmLine(change));
        alarmRecord_.Write(poll.time, AlarmRecordFields(change));
    }
    mainWindow_.ShowAlarms(channelFile_.AnyLimit() ? AlarmSummary(alarms_.InAlarm()) : "",
                           alarms_.AlarmSet());
    if (DdeServer* dde = station_.Dde()) {
        dde->PublishAlarms(PublishedAlarms(alarms_, channelFile_.Names(), poll));
    }
}

void Program::OnChannelClick(int channel, bool withCtrl) {
    if (TrendWindow* trend = EnsureTrend()) {
        if (withCtrl) {
            trend->Toggle(channel);
        } else {
            trend->ShowOnly(channel);
        }
        trend->Open(false);
    }
}

void Program::OnShowTrend() {
    if (TrendWindow* trend = EnsureTrend()) {
        if (trend->Channels().empty()) {
            trend->ShowOnly(0);
        }
        trend->Open(true);
    }
}

TrendWindow* Program::EnsureTrend() {
    if (trendWindow_ == nullptr) {
        try {
            trendWindow_ =
                std::make_unique<TrendWindow>(station_.ReadingsHistory(), decimalSymbol_, log_);
            trendWindow_->SetChannelNames(channelFile_.Names());
            trendWindow_->Follow(ToLocalSeconds(CurrentLocalTime()));
        } catch (const Exception& e) {
            log_.Report(e.Message());
        }
    }
    return trendWindow_.get();
}

void Program::OnHistoryRead() {
    if (historyReading_ == nullptr) {
        return;
    }
    HistoryReading::Result read = historyReading_->TakeResult();
    historyReading_.reset();
    for (const std::string& line : read.lines) {
        log_.Report(line);
    }
    if (feed_ != nullptr) {
        feed_->AddEarlier(FeedPointsOf(read.history));
    }
    station_.TakeEarlierHistory(std::move(read.history));
    if (trendWindow_ != nullptr) {
        trendWindow_->Redraw();
    }
}

}  // namespace tarnix
