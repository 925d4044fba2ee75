#include "board/HostedBoard.h"

#include <utility>

namespace tarnix {

HostedBoard::HostedBoard(LibraryHost& host, Reporter& reporter)
    : host_(host), board_(host, reporter) {}

void HostedBoard::StartAndOpen(std::chrono::milliseconds now) {
    hostStartedAt_ = now;
    host_.Start();
    hostUp_ = true;
    board_.Open(now);
}

void HostedBoard::Open(std::chrono::milliseconds now) {
    try {
        StartAndOpen(now);
    } catch (const HostFailure& failure) {
        Failed(failure, now);
    }
}

void HostedBoard::Failed(const HostFailure& failure, std::chrono::milliseconds now) {
    host_.End();
    hostUp_ = false;
    const bool ranLong = hostStartedAt_ && now - *hostStartedAt_ >= SteadyAfter;
    if (ranLong) {
        restarts_.Reset();
    }
    if (restarts_.Failures() == 0) {
        untoldFailure_ = "The board library " + std::string(failure.what()) + "; it is started again.";
    }
    restartAt_ = now + restarts_.Wait();
    restarts_.Failed();
}

BoardAnswer HostedBoard::Scan(std::chrono::milliseconds now) {
    BoardAnswer answer;
    try {
        if (!hostUp_) {
            if (now < restartAt_) {
                answer.failure = std::exchange(untoldFailure_, "");
                return answer;
            }
            StartAndOpen(now);
        }
        answer.readings = board_.PollReadings(now);
        answer.answered = true;
    } catch (const HostFailure& failure) {
        Failed(failure, now);
        answer = BoardAnswer{};
    }
    answer.failure = std::exchange(untoldFailure_, "");
    return answer;
}

}  // namespace tarnix
