// The board as the station asks it: a scan asked for at a poll's start is
// answered later, on another thread, which then tells the station's thread
// (BoardWorker is the program's; tests answer at once). Every call is made on
// the station's thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/HostedBoard.h"

namespace tarnix {

class PollBoard {
public:
    struct Answer {
        std::uint64_t poll = 0;
        BoardAnswer answer;
    };

    virtual ~PollBoard() = default;

    // Start-up: the board library is started and the board opened.
    virtual void Open(std::chrono::milliseconds now) = 0;
    // The opening has been answered (whatever came of it).
    virtual bool Opened() const = 0;
    // Asks for poll's scan; one asked for earlier and not yet begun gives way.
    virtual void Request(std::uint64_t poll, std::chrono::milliseconds now) = 0;
    // The last answer, once.
    virtual std::optional<Answer> TakeAnswer() = 0;
    // What the board's side has reported since the last take, in order.
    virtual std::vector<std::string> TakeLines() = 0;
};

}  // namespace tarnix
