#include "board/HostedBoard.h"

#include <utility>

namespace tarnix {

HostedBoard::HostedBoard(LibraryHost& host, Reporter& reporter)
    : host_(host), board_(host, reporter) {}

bool HostedBoard::StartAndOpen(std::chrono::milliseconds now) {
    hostStartedAt_ = now;
    if (host_.Start()) {
        board_.Open(now);
    }
    return StillUp(now);
}

void HostedBoard::Open(std::chrono::milliseconds now) {
    StartAndOpen(now);
}

bool HostedBoard::StillUp(std::chrono::milliseconds now) {
    hostUp_ = !host_.Lost();
    if (hostUp_) {
        return true;
    }
    host_.End();
    const bool ranLong = hostStartedAt_ && now - *hostStartedAt_ >= SteadyAfter;
    if (ranLong) {
        restarts_.Reset();
    }
    if (restarts_.Failures() == 0) {
        untoldFailure_ = "The board library " + host_.Failure() + "; it is started again.";
    }
    restartAt_ = now + restarts_.Wait();
    restarts_.Failed();
    return false;
}

BoardAnswer HostedBoard::Scan(std::chrono::milliseconds now) {
    BoardAnswer answer;
    const bool up = hostUp_ || (now >= restartAt_ && StartAndOpen(now));
    if (up) {
        std::optional<ScanWords> scan = board_.PollScan(now);
        if (StillUp(now)) {
            answer.scan = scan;
            answer.answered = true;
        }
    }
    answer.failure = std::exchange(untoldFailure_, "");
    return answer;
}

}  // namespace tarnix
