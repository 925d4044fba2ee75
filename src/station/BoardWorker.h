// The board's own thread: the board library's host is asked and waited for
// there, never on the window's thread, so that a library call that blocks
// leaves the window, DDE and the files working. The window's thread asks for
// a poll's scan and takes the answer when told it is there.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "common/Reporter.h"
#include "device/HostedBoard.h"
#include "device/LibraryHost.h"

namespace tarnix {

class BoardWorker {
public:
    struct Answer {
        std::uint64_t poll = 0;
        BoardAnswer answer;
    };

    // answered is called on the board's thread after the opening and after
    // each answer; it must only pass word to the window's thread. The board
    // control reports through reporter, on the board's thread. Both must
    // outlive the worker.
    BoardWorker(LibraryHost& host, Reporter& reporter, std::function<void()> answered);
    // Ends the host first, so that a call blocked in the library does not
    // hold the program's end.
    ~BoardWorker();

    BoardWorker(const BoardWorker&) = delete;
    BoardWorker& operator=(const BoardWorker&) = delete;

    // Start-up: the host is started and the board opened.
    void Open(std::chrono::milliseconds now);
    // The board's opening has been answered (whatever came of it).
    bool Opened() const;

    // Asks for poll's scan; one asked for earlier and not yet begun gives way.
    void Request(std::uint64_t poll, std::chrono::milliseconds now);
    // The last answer, once.
    std::optional<Answer> TakeAnswer();
private:
    void Run();

    LibraryHost& host_;
    HostedBoard board_;
    std::function<void()> answered_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::optional<std::chrono::milliseconds> openAt_;
    bool opened_ = false;
    struct ScanRequest {
        std::uint64_t poll;
        std::chrono::milliseconds now;
    };
    std::optional<ScanRequest> request_;
    std::optional<Answer> answer_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace tarnix
