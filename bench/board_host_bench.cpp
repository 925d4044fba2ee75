// A poll's board work through the board library's host against the same work
// with the library in the program's own process, both over the simulated
// board; the host's start-up (what it adds to the program's) and its memory.
// Built beside tarnix.exe, tarnix-board.exe and the simulated Zelkor.dll; run
// under Wine: scripts/wine-exec build/win64/board_host_bench.exe [polls]
#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/BoardControl.h"
#include "boardhost/ZelkorDll.h"
#include "boardlink/BoardHostProcess.h"
#include "common/Reporter.h"
#include "common/TrustedLibraryFolders.h"
#include "support/ProcessFigures.h"

namespace {

using Clock = std::chrono::steady_clock;

struct PrintedLines : tarnix::Reporter {
    void Report(const std::string& line) override { std::printf("  reported: %s\n", line.c_str()); }
};

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The polls' times, in ms: median and 99th percentile.
void PrintPolls(const char* what, tarnix::BoardControl& board, int polls) {
    std::vector<double> times;
    tarnix::ScanWords words;
    for (int poll = 0; poll < polls; ++poll) {
        const Clock::time_point start = Clock::now();
        const std::uint32_t result = board.ReadAllChannels(words, std::chrono::milliseconds(0));
        times.push_back(Milliseconds(Clock::now() - start));
        if (result != 0) {
            std::printf("  poll %d: error %u\n", poll, result);
        }
    }
    std::sort(times.begin(), times.end());
    std::printf("%-28s median %.3f ms, 99th percentile %.3f ms (%d polls of 4 passes)\n", what,
                times[times.size() / 2], times[times.size() * 99 / 100], polls);
}

void PrintHostMemory() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more;
         more = Process32Next(snapshot, &entry)) {
        if (entry.th32ParentProcessID != GetCurrentProcessId()) {
            continue;
        }
        const HANDLE process =
            OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, entry.th32ProcessID);
        tarnix::testing::ProcessFigures figures;
        if (process != nullptr && tarnix::testing::ReadProcessFigures(process, figures)) {
            std::printf("host %s: %s\n", entry.szExeFile,
                        tarnix::testing::FiguresText(figures).c_str());
        }
        if (process != nullptr) {
            CloseHandle(process);
        }
    }
    CloseHandle(snapshot);
}

}  // namespace

int main(int argc, char** argv) {
    tarnix::SearchTrustedLibraryFoldersOnly();
    const int polls = argc > 1 ? std::atoi(argv[1]) : 2000;
    PrintedLines lines;

    tarnix::ZelkorDll inProcess(lines);
    tarnix::BoardControl local(inProcess, lines);
    local.Open(std::chrono::milliseconds(0));
    PrintPolls("library in the process:", local, polls);

    tarnix::BoardHostProcess host(lines);
    tarnix::BoardControl hosted(host, lines);
    const Clock::time_point start = Clock::now();
    if (!host.Start()) {
        std::printf("the board host cannot be started: %s\n", host.Failure().c_str());
        return 1;
    }
    hosted.Open(std::chrono::milliseconds(0));
    std::printf("host started, library loaded and board opened in %.1f ms\n",
                Milliseconds(Clock::now() - start));
    PrintPolls("library in the host:", hosted, polls);
    PrintHostMemory();
    return 0;
}
