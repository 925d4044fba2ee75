// The board library's host program, started and spoken to (Win32 edge). The
// host is tarnix-board.exe beside the program; it inherits the unnamed memory
// and events of its channel (see BoardHostChannel), and runs in a job that
// ends it when Tarnix ends, however Tarnix ends.
//
// Threads: the board's thread (BoardWorker) makes every call, Start and End;
// the window's thread calls Interrupt alone (at the program's end, to free a
// call blocked in the library) and End after the board's thread has ended.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "board/LibraryHost.h"
#include "boardlink/BoardHostProtocol.h"
#include "common/KernelHandle.h"
#include "common/MappedView.h"
#include "common/Reporter.h"

namespace tarnix {

// A call the host has not answered within this is taken for a hung library.
constexpr std::chrono::milliseconds HostAnswerLimit{10000};

// The host's file name, beside the program's own.
constexpr const char* BoardHostProgramName = "tarnix-board.exe";

class BoardHostProcess : public LibraryHost {
public:
    // A library that cannot be loaded is reported through reporter, which
    // must outlive the host: once, until it loads or the reason changes.
    explicit BoardHostProcess(Reporter& reporter);
    ~BoardHostProcess() override;

    BoardHostProcess(const BoardHostProcess&) = delete;
    BoardHostProcess& operator=(const BoardHostProcess&) = delete;

    bool Start() override;
    void End() override;
    void Interrupt() override;
    std::string Failure() const override { return failure_; }

    bool Load() override;
    std::uint32_t RescanBoards() override;
    std::int32_t PickBoard(std::int32_t which) override;
    std::uint32_t WriteSetup(std::int32_t index, const ConfigBlock& block) override;
    std::uint32_t ReadScan(std::int32_t index, ScanWords& words) override;
    std::uint32_t ReleaseBoard(std::int32_t index) override;
    // No host runs: none was started, or the last one failed or was ended.
    bool Lost() const override { return !process_; }

private:
    // Sends the request and waits for its reply; none when the host ends,
    // stops answering or answers amiss (it is then ended) or is not running.
    std::optional<BoardReply> Call(BoardRequest request);
    // Ends the host, keeping why for Failure.
    void Fail(const std::string& what);
    // The exit code of the ended host, in words.
    std::string EndedText();

    Reporter& reporter_;
    std::string lastLoadFailure_;
    std::string failure_;
    std::uint32_t sequence_ = 0;
    // The host process (Interrupt ends it from another thread), its job, the
    // channel's memory and events.
    std::mutex processLock_;
    KernelHandle process_;
    KernelHandle job_;
    KernelHandle memory_;
    KernelHandle requestReady_;
    KernelHandle replyReady_;
    // The channel's memory, mapped.
    MappedView view_;
};

}  // namespace tarnix
