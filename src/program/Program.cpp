#include "program/Program.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "common/Exception.h"
#include "common/WideText.h"
#include "feed/HistorianFeed.h"
#include "feed/HistoryPoints.h"
#include "parsing/CommandLine.h"
#include "parsing/KeepSwitch.h"
#include "parsing/PollInterval.h"
#include "parsing/UnitSwitch.h"
#include "publish/DdeNames.h"
#include "windows/Application.h"

namespace tarnix {

namespace {

constexpr std::chrono::milliseconds LookInterval{2000};

}  // namespace

std::unique_ptr<DdeServer> Program::StartDdeServer(Reporter& reporter) {
    try {
        return std::make_unique<DdeServer>(reporter);
    } catch (const Exception& e) {
        reporter.Report(e.Message());
        return nullptr;
    }
}

Program::Program(const std::vector<std::string>& arguments)
    : mainWindow_(log_, hourLog_, dde_.get(), decimalSymbol_,
                  MainWindow::Actions{
                      [this](int channel, bool withCtrl) { OnChannelClick(channel, withCtrl); },
                      [this] { OnShowTrend(); },
                      [this](std::uint32_t seconds) {
                          station_.SetPollInterval(IntervalMilliseconds(seconds));
                      },
                      [this] { decimalSymbol_.Set(ReadDecimalSymbol()); }}),
      logWindow_(mainWindow_.Handle(), log_) {
    const CommandLineInterval commandLine = ReadCommandLine(arguments, DefaultIntervalText);
    for (const std::string& error : commandLine.errors) {
        log_.Report(CodePageText(error));
    }
    mainWindow_.SetInterval(commandLine.intervalText);
    mainWindow_.SetLogWindow(&logWindow_);
    const UnitSwitch unit = ReadUnitSwitch(arguments);
    if (unit.error) {
        log_.Report(*unit.error);
    }
    unit_ = unit.unit;
    mainWindow_.SetChannels(channelFile_.Names(), channelFile_.ChannelSensors(), unit_);
    channelFile_.Look(decimalSymbol_.Get());
    const KeepSwitch keep = ReadKeepSwitch(arguments);
    if (keep.error) {
        log_.Report(*keep.error);
    }
    keptDays_ = keep.days;
    feed_ = StartHistorianFeed(arguments, log_);
    modbus_ = ModbusOutput::Start(arguments, log_, [this] {
        return ModbusHealth{hourLog_.LastRowWritten(), feed_ != nullptr && feed_->GettingThrough()};
    });
    AddPollOutputs();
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

void Program::AddPollOutputs() {
    outputs_.Add("hourly file", [this](const PollRecord& poll) {
        hourLog_.RollOver(poll.time);
        hourLog_.AppendRow(poll);
    });
    outputs_.Add(
        "DDE server",
        [this](const PollStep& step) {
            if (dde_ == nullptr) {
                return;
            }
            if (!step.again) {
                dde_->Publish(step.poll);
            }
            dde_->PublishAlarms(PublishedAlarms(step.alarms, channelFile_.Names(), step.poll));
        },
        true);
    outputs_.Add("trend", [this](const PollRecord& poll) {
        history_.Add(poll);
        if (trendWindow_ != nullptr) {
            trendWindow_->Session().Follow(ToLocalSeconds(poll.time));
        }
    });
    outputs_.Add("historian feed", [this](const PollRecord& poll) { Feed(poll); });
    outputs_.Add(
        "Modbus TCP server",
        [this](const PollStep& step) {
            if (modbus_ != nullptr) {
                modbus_->Take(step.poll, step.alarms.States(), step.again);
            }
        },
        true);
    outputs_.Add(
        "chart",
        [this](const PollStep& step) {
            mainWindow_.ShowAlarms(
                channelFile_.AnyLimit() ? AlarmSummary(step.alarms.InAlarm()) : "",
                step.alarms.AlarmSet());
            mainWindow_.ShowPoll(step.poll);
        },
        true);
}

void Program::StartUp() {
    logWindow_.SetCaption("Tarnix - Log");
    // Rows from the first poll on go into the history as they are taken; the
    // files are read up to the second before it.
    const LocalTime now = CurrentLocalTime();
    try {
        historyReading_ = std::make_unique<HistoryReading>(folder_.PathOf(""), ToLocalSeconds(now),
                                                           [this] { historyRead_.Post(); });
    } catch (const std::exception& e) {
        log_.Report(HistoryReading::FailureText + std::string(e.what()));
    }
    hourLog_.Open(now);
    if (dde_ != nullptr) {
        // Without its name the server still answers under the default one.
        try {
            dde_->SetServiceName(DdeServiceName);
        } catch (const Exception& e) {
            log_.Report(e.Message());
        }
    }
    station_.Start();
    lookAround_.Arm(LookInterval);
    if (keptDays_) {
        FileKeeping keeping(*keptDays_, {EventRecordKind, AlarmRecordKind});
        log_.Report(keeping.KeepingLine());
        try {
            keeping_ =
                std::make_unique<DataFolderKeeping>(folder_.PathOf(""), std::move(keeping), log_);
        } catch (const Exception& e) {
            log_.Report(e.Message());
        }
    }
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
    // last poll's readings at once, in every output that shows alarms.
    if (channelFile_.Look(decimalSymbol_.Get()) && !station_.LastPoll().timeText.empty()) {
        outputs_.Rejudge(station_.LastPoll());
    }
}

void Program::JudgeAlarms(const PollRecord& poll) {
    channelFile_.Look(decimalSymbol_.Get());
    for (const AlarmChange& change :
         alarms_.Check(poll.thousandths, channelFile_.Settings(), SteadyNow())) {
        log_.Report(AlarmLine(change, unit_));
        alarmRecord_.Write(poll.time, AlarmRecordFields(change));
    }
}

void Program::Feed(const PollRecord& poll) {
    if (feed_ == nullptr) {
        return;
    }
    for (const std::string& line : feed_->TakeLines()) {
        log_.Report(line);
    }
    mainWindow_.ShowFeedState(feed_->StateText());
    feed_->Add(poll);
}

void Program::OnChannelClick(int channel, bool withCtrl) {
    if (TrendWindow* trend = EnsureTrend()) {
        if (withCtrl) {
            trend->Toggle(channel);
        } else {
            trend->Session().ShowOnly(channel);
        }
        trend->Open(false);
    }
}

void Program::OnShowTrend() {
    if (TrendWindow* trend = EnsureTrend()) {
        if (trend->Session().View().channels.empty()) {
            trend->Session().ShowOnly(0);
        }
        trend->Open(true);
    }
}

TrendWindow* Program::EnsureTrend() {
    if (trendWindow_ == nullptr) {
        try {
            trendWindow_ = std::make_unique<TrendWindow>(&history_, decimalSymbol_, log_);
            TrendSession& session = trendWindow_->Session();
            session.SetChannelNames(channelFile_.Names());
            session.SetChannelSettings(channelFile_.Settings());
            session.SetTemperatureUnit(unit_);
            session.SetFolder(folder_.PathOf(""));
            session.Follow(ToLocalSeconds(CurrentLocalTime()));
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
        feed_->AddEarlier(FeedPointsOf(read.history, UtcSecondsOf));
    }
    history_.Merge(std::move(read.history));
    if (trendWindow_ != nullptr) {
        trendWindow_->Redraw();
    }
}

}  // namespace tarnix
