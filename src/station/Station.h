// The measuring station: decides when the plant is read and makes each poll.
// It keeps the poll schedule on its clock, asks the board for a scan at each
// poll's start and ends the poll in one place (FinishPoll): when the answer
// comes, or when its deadline passes without one (the poll interval, at most
// 2 s). The poll's record then goes to the outputs, in their order; polls
// without the board library's answer are one incident in the event log.
//
// Everything runs on one thread (the window's): the clock's timer calls Wake,
// and the board's word that it has an answer arrives as BoardAnswered.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "common/Incident.h"
#include "common/Observers.h"
#include "common/Reporter.h"
#include "measurement/PollRecord.h"
#include "measurement/Readings.h"
#include "measurement/Sensors.h"
#include "station/PollBoard.h"
#include "station/PollOutputs.h"
#include "station/PollSchedule.h"
#include "station/StationClock.h"

namespace tarnix {

class Station {
public:
    // The texts of every poll write its readings with the decimal symbol as it
    // is then, and each scan is converted with the sensors as they are when
    // its answer comes. Every part must outlive the station. Nothing is asked
    // of the board before Start.
    Station(Reporter& reporter, StationClock& clock, PollBoard& board, PollOutputs& outputs,
            const Observed<char>& decimalSymbol, const Sensors& sensors);

    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Start-up, once: opens the board and runs the first poll, which waits
    // for the opening up to 5 s; from then on the clock wakes the station.
    void Start();

    // The clock's timer: a poll whose deadline has passed ends without
    // readings, and a poll that is due starts.
    void Wake();
    // The board has an answer: a poll waiting for it ends.
    void BoardAnswered();

    // The poll interval: starts a new schedule of polls (see PollSchedule).
    void SetPollInterval(std::uint32_t milliseconds);

    // One poll, in the slot of the schedule it comes in: says first how long
    // no poll ran if slots went by without one, and asks the board for the
    // scan. A poll still waiting for its answer ends first. Before start-up
    // there is no board to ask: the poll ends at once, without readings.
    void Poll();

    // The poll interval in force.
    std::chrono::milliseconds Interval() const { return schedule_.Interval(); }

    // This poll's readings, NoReading where there are none.
    const Readings& CurrentReadings() const { return readings_; }
    // The last poll's record; an empty one (no time text) before the first.
    const PollRecord& LastPoll() const { return lastPoll_; }

private:
    // A poll asked the board for its scan and waits for the answer.
    struct PendingPoll {
        std::uint64_t number;
        PollTime time;
        std::chrono::milliseconds deadline;
        std::chrono::milliseconds gapBefore{0};
    };

    void StartPoll(const ClockReading& clocks);
    // Ends the pending poll with the board's answer, or without one, and
    // hands its record to the outputs.
    void FinishPoll(const BoardAnswer* answer);
    // Has the clock wake the station for the next poll or deadline.
    void ArmClock();

    Reporter& reporter_;
    StationClock& clock_;
    PollBoard& board_;
    PollOutputs& outputs_;
    const Observed<char>& decimalSymbol_;
    const Sensors& sensors_;
    bool started_ = false;
    std::optional<PendingPoll> pending_;
    std::uint64_t polls_ = 0;
    // The first poll waits for the board's opening until then, at the most.
    bool pollWaitsForBoard_ = false;
    std::chrono::milliseconds openAllowedUntil_{0};
    // Polls without the board library's answer.
    Incident libraryOutage_;
    Readings readings_ = NoReadings();
    PollRecord lastPoll_;
    PollSchedule schedule_;
};

}  // namespace tarnix
