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
#include <string>

#include "common/KernelHandle.h"
#include "common/MappedView.h"
#include "common/Reporter.h"
#include "boardlink/BoardHostProtocol.h"
#include "board/LibraryHost.h"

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

    void Start() override;
    void End() override;
    void Interrupt() override;

    bool Load() override;
    std::uint32_t Zelkor_RescanBoards() override;
    std::int32_t Zelkor_PickBoard(std::int32_t which) override;
    std::uint32_t Zelkor_WriteAdcSetup(std::int32_t index, std::uint8_t* config,
                                       std::uint32_t* size) override;
    std::uint32_t Zelkor_ReadAdcScan(std::int32_t index, std::uint16_t* words) override;
    std::uint32_t Zelkor_ReleaseBoard(std::int32_t index) override;

private:
    // Sends the request and waits for its reply; throws HostFailure (the host
    // is then ended) when the host ends, stops answering or answers amiss.
    BoardReply Call(BoardRequest request);
    [[noreturn]] void Fail(const std::string& what);
    // The exit code of the ended host, in words.
    std::string EndedText();

    Reporter& reporter_;
    std::string lastLoadFailure_;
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
