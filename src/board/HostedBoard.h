// The board control over the board library's host, run on a thread of its
// own: each request opens the board or reads it, and a host that failed is
// ended and started again, the board then picked and configured as at
// start-up. Restarts come at once after a host that ran a minute and slow down
// for one that keeps failing: 5, 10, 20 and 40 s, then once a minute.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "board/BoardControl.h"
#include "board/LibraryHost.h"
#include "common/BackOff.h"
#include "common/Reporter.h"
#include "measurement/Readings.h"

namespace tarnix {

// What one poll's request to the board came to.
struct BoardAnswer {
    // The library answered (with or without a board); false when the host
    // failed or waits to be started again.
    bool answered = false;
    // The board's scan, when it was read.
    std::optional<ScanWords> scan;
    // Why the host failed, for the event log ("The board library ended with
    // code 0xC0000005; it is started again."), when this request saw it fail
    // and it is news: a host that fails again soon after its restart is not.
    std::string failure;
};

// The restarts' waits: at once after a host that ran SteadyAfter, then after
// each host that failed sooner than that; the last one repeats.
constexpr std::chrono::milliseconds RestartSteps[] = {
    std::chrono::milliseconds{0},     std::chrono::milliseconds{5000},
    std::chrono::milliseconds{10000}, std::chrono::milliseconds{20000},
    std::chrono::milliseconds{40000}, std::chrono::milliseconds{60000}};

class HostedBoard {
public:
    // The host and the reporter (of the board control's lines) must outlive
    // the hosted board.
    HostedBoard(LibraryHost& host, Reporter& reporter);

    HostedBoard(const HostedBoard&) = delete;
    HostedBoard& operator=(const HostedBoard&) = delete;

    // Start-up: starts the host, loads the library and opens the board.
    void Open(std::chrono::milliseconds now);

    // One poll: starts the host again when that is due, looks for a lost
    // board when it is time and reads the board.
    BoardAnswer Scan(std::chrono::milliseconds now);

private:
    // Starts the host and opens the board; false when the host was lost.
    bool StartAndOpen(std::chrono::milliseconds now);
    // After the host's calls: true while it runs; a lost host is ended, when
    // it is started again set and its line kept for the next answer.
    bool StillUp(std::chrono::milliseconds now);

    LibraryHost& host_;
    BoardControl board_;
    bool hostUp_ = false;
    std::optional<std::chrono::milliseconds> hostStartedAt_;
    std::chrono::milliseconds restartAt_{0};
    // Counts the failures of hosts that ran less than SteadyAfter, one after
    // another.
    BackOff restarts_{RestartSteps};
    std::string untoldFailure_;
};

}  // namespace tarnix
