// The measuring station: owns the board library's host and the board's
// thread, the hourly log, the DDE server, the readings and their history, and
// runs the poll. The program makes it; the main window asks it to poll when
// its timer fires and hands it the board's answers, and the windows show what
// it reports; the station never knows them.
//
// A poll begins by asking the board's thread for a scan and ends when the
// answer comes, or when its deadline passes without one (the poll interval,
// at most 2 s): its row, DDE values and history entry are then made, without
// readings if there was no answer. Polls without the library's answer are
// one incident in the event log.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "common/CollectedLines.h"
#include "common/Incident.h"
#include "common/Observers.h"
#include "common/Reporter.h"
#include "device/BoardHostProcess.h"
#include "device/HostedBoard.h"
#include "history/History.h"
#include "measurement/Readings.h"
#include "publish/DdeServer.h"
#include "recording/HourLog.h"
#include "recording/Win32LogFile.h"
#include "station/BoardWorker.h"
#include "station/Clock.h"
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

    // Start-up, once: starts the board library's host, which picks and
    // configures the board, opens the hour's file and registers the DDE
    // service "Tarnix". boardAnswered is called on the board's thread each
    // time an answer is there, and must have TakeBoardAnswer called on the
    // window's thread.
    void Start(std::function<void()> boardAnswered);

    // One poll, in the slot of the schedule it comes in: says first how long
    // no poll ran if slots went by without one, and asks the board's thread
    // for the scan (a board lost is looked for there when it is time). A poll
    // still waiting for its answer ends first. The first poll waits for the
    // board's opening, up to 5 s.
    void Poll();
    // The board's thread has an answer: a poll waiting for it ends (reads the
    // scan, writes the row, publishes the table and tells the poll observers).
    void TakeBoardAnswer();
    // The poll timer fired: a poll whose deadline has passed ends without
    // readings.
    void KeepDeadlines();

    // The poll interval: starts a new schedule of polls (see PollSchedule).
    void SetPollInterval(std::uint32_t milliseconds);
    // The poll timer fired: true when a new poll is due now.
    bool PollDue() const;
    // How long the poll timer is to wait for the next poll or deadline.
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
    // A poll asked the board for its scan and waits for the answer.
    struct PendingPoll {
        std::uint64_t number;
        PollTime time;
        std::chrono::milliseconds deadline;
    };

    void StartPoll(const ClockReading& clocks);
    // Ends the pending poll with the board's answer, or without one.
    void FinishPoll(const BoardAnswer* answer);

    // The poll's ports: its time and the readings of the board's answer.
    PollTime Now() override;
    Readings ReadBoard() override;
    void ReadyLogFileFor(const LocalTime& now) override;
    void Publish(const PollRecord& poll) override;
    void WriteRow(const PollRecord& poll) override;
    void KeepInHistory(const PollRecord& poll) override;

    Reporter& reporter_;
    // What the board's thread reports, taken into the event log by each poll.
    CollectedLines boardLines_;
    BoardHostProcess host_;
    std::unique_ptr<BoardWorker> worker_;
    std::optional<PendingPoll> pending_;
    std::uint64_t polls_ = 0;
    // The readings of the answer the poll ending now got.
    Readings answerReadings_ = NoReadings();
    // The first poll waits for the board's opening until then, at the most.
    bool pollWaitsForBoard_ = false;
    std::chrono::milliseconds openAllowedUntil_{0};
    // Polls without the board library's answer.
    Incident libraryOutage_;
    Win32LogFolder folder_;
    HourLog hourLog_;
    std::unique_ptr<DdeServer> ddeServer_;
    Readings readings_ = NoReadings();
    PollRecord lastPoll_;
    History history_;
    const Observed<char>& decimalSymbol_;
    Observers<PollRecord> pollObservers_;
    PollSchedule schedule_;
};

}  // namespace tarnix
