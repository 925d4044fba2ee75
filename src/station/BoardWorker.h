// The board's own thread: the board library's host is asked and waited for
// there, never on the window's thread, so that a library call that blocks
// leaves the window, DDE and the files working. The station, on the window's
// thread, asks for a poll's scan and takes the answer when told it is there;
// answered runs on the board's thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "board/HostedBoard.h"
#include "board/LibraryHost.h"
#include "common/CollectedLines.h"
#include "station/PollBoard.h"

namespace tarnix {

class BoardWorker : public PollBoard {
public:
    // answered is called on the board's thread after the opening and after
    // each answer; it must only pass word to the window's thread. The board
    // control reports into lines, on the board's thread. Both must outlive
    // the worker.
    BoardWorker(LibraryHost& host, CollectedLines& lines, std::function<void()> answered);
    // Ends the host first, so that a call blocked in the library does not
    // hold the program's end.
    ~BoardWorker() override;

    BoardWorker(const BoardWorker&) = delete;
    BoardWorker& operator=(const BoardWorker&) = delete;

    void Open(std::chrono::milliseconds now) override;
    bool Opened() const override;
    void Request(std::uint64_t poll, std::chrono::milliseconds now) override;
    std::optional<Answer> TakeAnswer() override;
    std::vector<std::string> TakeLines() override { return lines_.Take(); }

private:
    void Run(std::stop_token stop);

    LibraryHost& host_;
    CollectedLines& lines_;
    HostedBoard board_;
    std::function<void()> answered_;
    mutable std::mutex lock_;
    std::condition_variable_any wake_;
    std::optional<std::chrono::milliseconds> openAt_;
    bool opened_ = false;
    struct ScanRequest {
        std::uint64_t poll;
        std::chrono::milliseconds now;
    };
    std::optional<ScanRequest> request_;
    std::optional<Answer> answer_;
    std::jthread thread_;
};

}  // namespace tarnix
