#include "program/Program.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "common/Exception.h"
#include "common/KernelHandle.h"
#include "common/SystemNames.h"
#include "common/SystemPath.h"
#include "common/WideText.h"
#include "feed/HistorianFeed.h"
#include "feed/HistoryPoints.h"
#include "parsing/CommandLine.h"
#include "parsing/FeedSettings.h"
#include "parsing/KeepSwitch.h"
#include "parsing/PollInterval.h"
#include "parsing/UnitSwitch.h"
#include "publish/DdeNames.h"
#include "windows/Application.h"

namespace tarnix {

namespace {

constexpr std::chrono::milliseconds LookInterval{2000};

// In the data folder while Tarnix runs there.
constexpr char RunningMarkerName[] = "Tarnix running.txt";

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
    : mainWindow_(
          log_, hourLog_, dde_.get(), decimalSymbol_,
          MainWindow::Actions{
              [this](int channel, bool withCtrl) { OnChannelClick(channel, withCtrl); },
              [this] { OnShowTrend(); },
              [this](std::uint32_t seconds) {
                  station_.SetPollInterval(IntervalMilliseconds(seconds));
              },
              [this] { decimalSymbol_.Set(ReadDecimalSymbol()); }, [this] { OnAcknowledge(); }}),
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
    notify_ = std::make_unique<NotifyOutput>(arguments,
                                             ReadFeedSettings(arguments, ComputerName()).station,
                                             unit_, log_, [this] { notifyLines_.Post(); });
    mainWindow_.SetChannels(channelFile_.Names(), channelFile_.ChannelSensors(), unit_);
    channelFile_.Look(decimalSymbol_.Get());
    const KeepSwitch keep = ReadKeepSwitch(arguments);
    if (keep.error) {
        log_.Report(*keep.error);
    }
    keptDays_ = keep.days;
    feed_ = StartHistorianFeed(arguments, log_);
    modbus_ = ModbusOutput::Start(arguments, log_, [this] {
        return ModbusHealth{hourLog_.LastRowWritten(), feed_ != nullptr && feed_->GettingThrough(),
                            notify_->Rules().Waiting() > 0};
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
    // Told, given a few seconds to go out, and the run marked as closed.
    if (!TheApplication().HasIdleHook()) {
        notify_->Rules().Closed(NotifyOutput::Now());
        notify_.reset();
        DeleteFileW(SystemPath(folder_.PathOf(RunningMarkerName)).c_str());
    }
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
    // After the row, which it asks about; before the outputs that show what
    // waits to be acknowledged.
    outputs_.Add("notifications", [this](const PollRecord& poll) { Notify(poll); });
    outputs_.Add(
        "DDE server",
        [this](const PollStep& step) {
            if (dde_ == nullptr) {
                return;
            }
            if (!step.again) {
                dde_->Publish(step.poll);
            }
            dde_->PublishAlarms(PublishedAlarms(step.alarms, channelFile_.Names(), step.poll,
                                                notify_->Rules().Waiting()));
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
            mainWindow_.ShowUnacknowledged(notify_->Rules().Waiting());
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
    notify_->Rules().Started(RunningMarkerLeftOver(), NotifyOutput::Now());
    if (notify_->TestAsked()) {
        notify_->Rules().Test(NotifyOutput::Now());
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
        notify_->Rules().AlarmChanged(change, NotifyOutput::StampOf(poll));
    }
}

void Program::Notify(const PollRecord& poll) {
    PollHealth health;
    health.anyReading = std::any_of(poll.thousandths.begin(), poll.thousandths.end(),
                                    [](MilliDegrees t) { return t != NoMilliDegrees; });
    health.rowWritten = hourLog_.LastRowWritten();
    health.historianFailing = feed_ != nullptr && !feed_->GettingThrough();
    health.gapBefore = poll.gapBefore;
    health.diskDays = diskRoom_.Look(poll.row.size(), station_.Interval(), SteadyNow());
    if (health.diskDays) {
        mainWindow_.ShowDiskRoom(
            *health.diskDays < Notifier::ShortDiskDays ? DiskRoomText(*health.diskDays) : "");
    }
    notify_->Rules().Poll(health, NotifyOutput::StampOf(poll));
}

void Program::OnAcknowledge() {
    const std::size_t waiting = notify_->Rules().Waiting();
    if (waiting == 0) {
        return;
    }
    const std::string user = CodePageText(AccountName());
    const PollTime now = CurrentPollTime();
    notify_->Rules().Acknowledge(user, NotifyOutput::Now());
    log_.Report(user + " acknowledged " + std::to_string(waiting) +
                (waiting == 1 ? " alarm or failure." : " alarms and failures."));
    alarmRecord_.Write(now.local, AcknowledgedRecordFields(user));
    // The window, DDE and Modbus show it at once, not at the next poll.
    if (!station_.LastPoll().timeText.empty()) {
        outputs_.Rejudge(station_.LastPoll());
    } else {
        mainWindow_.ShowUnacknowledged(0);
    }
}

bool Program::RunningMarkerLeftOver() {
    const std::wstring marker = SystemPath(folder_.PathOf(RunningMarkerName));
    const bool leftOver = GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES;
    const KernelHandle file(CreateFileW(marker.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) {
        const std::string text =
            "Tarnix runs in this folder. Tarnix removes this file when it is closed; found at "
            "start-up, it says that the run before ended without a close.\r\n";
        DWORD written = 0;
        WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    return leftOver;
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
