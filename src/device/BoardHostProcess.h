// The board library's host program, started and spoken to (Win32 edge). The
// host is tarnix-board.exe beside the program; it gets the one end of a pipe
// that Tarnix made and connected itself (so no other program can connect to
// it or answer in the host's place), and runs in a job that ends it when
// Tarnix ends, however Tarnix ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "common/Reporter.h"
#include "device/BoardHostProtocol.h"
#include "device/LibraryHost.h"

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

    Reporter& reporter_;
    std::string lastLoadFailure_;
    std::uint32_t sequence_ = 0;
    // HANDLEs: the host process, its job, Tarnix's end of the pipe and the
    // event its reads and writes signal.
    std::mutex processLock_;
    void* process_ = nullptr;
    void* job_ = nullptr;
    void* pipe_ = nullptr;
    void* ioDone_ = nullptr;
};

}  // namespace tarnix
