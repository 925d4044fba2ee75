// The simulated board's Zelkor.dll: the five entry points over one SimBoard,
// made on the first call from the ZELKOR_SIM script and traced to the file
// ZELKOR_SIM_TRACE names. No exception leaves the library.
#include <windows.h>

#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <type_traits>

#include "SimBoard.h"
#include "SimScript.h"
#include "SimTrace.h"
#include "boardhost/ZelkorEntryPoints.h"

using tarnix::sim::SimBoard;

namespace {

// The process's value of an environment variable, empty when unset. Read from
// the process environment, not the C runtime's copy, so that a host that sets
// it with SetEnvironmentVariableA is heard.
std::string Environment(const char* name) {
    std::string value(256, '\0');
    for (;;) {
        const DWORD n =
            GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size()));
        if (n < value.size()) {
            value.resize(n);
            return value;
        }
        value.resize(n);
    }
}

std::mutex boardLock;
std::unique_ptr<SimBoard> board;

SimBoard& Board() {
    if (!board) {
        const std::string tracePath = Environment("ZELKOR_SIM_TRACE");
        const std::string scriptPath = Environment("ZELKOR_SIM");
        const ULONGLONG start = GetTickCount64();
        board = std::make_unique<SimBoard>(
            scriptPath.empty() ? tarnix::sim::SimScript() : tarnix::sim::LoadSimScript(scriptPath),
            [tracePath](const std::string& line) { tarnix::sim::AppendTraceLine(tracePath, line); },
            [start] { return static_cast<double>(GetTickCount64() - start) / 1000.0; });
    }
    return *board;
}

// Runs one call on the board; the failure value stands in for an exception
// (out of memory), which must not cross into the host.
template <typename Result, typename Call>
Result Guarded(Result failure, Call call) {
    try {
        const std::lock_guard<std::mutex> lock(boardLock);
        return call(Board());
    } catch (...) {
        return failure;
    }
}

constexpr std::uint32_t ErrorNotEnoughMemory = 8;

}  // namespace

extern "C" {

std::uint32_t __stdcall Zelkor_RescanBoards() {
    return Guarded(ErrorNotEnoughMemory, [](SimBoard& b) { return b.RescanBoards(); });
}

std::int32_t __stdcall Zelkor_PickBoard(std::int32_t which) {
    return Guarded(tarnix::sim::NoBoard, [which](SimBoard& b) { return b.PickBoard(which); });
}

std::uint32_t __stdcall Zelkor_WriteAdcSetup(std::int32_t index, std::uint8_t* config,
                                             std::uint32_t* size) {
    return Guarded(ErrorNotEnoughMemory,
                   [=](SimBoard& b) { return b.WriteAdcSetup(index, config, size); });
}

std::uint32_t __stdcall Zelkor_ReadAdcScan(std::int32_t index, std::uint16_t* words) {
    return Guarded(ErrorNotEnoughMemory, [=](SimBoard& b) { return b.ReadAdcScan(index, words); });
}

std::uint32_t __stdcall Zelkor_ReleaseBoard(std::int32_t index) {
    return Guarded(ErrorNotEnoughMemory, [index](SimBoard& b) { return b.ReleaseBoard(index); });
}

}  // extern "C"

// The exports must keep the signatures the program binds to.
static_assert(std::is_same_v<decltype(&Zelkor_RescanBoards), tarnix::Zelkor_RescanBoardsProc>);
static_assert(std::is_same_v<decltype(&Zelkor_PickBoard), tarnix::Zelkor_PickBoardProc>);
static_assert(std::is_same_v<decltype(&Zelkor_WriteAdcSetup), tarnix::Zelkor_WriteAdcSetupProc>);
static_assert(std::is_same_v<decltype(&Zelkor_ReadAdcScan), tarnix::Zelkor_ReadAdcScanProc>);
static_assert(std::is_same_v<decltype(&Zelkor_ReleaseBoard), tarnix::Zelkor_ReleaseBoardProc>);
