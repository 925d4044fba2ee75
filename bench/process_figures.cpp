// Prints the memory and handle figures of running processes, found by their
// executable's name (default tarnix.exe), one line each, as
//   <name> <pid>: private N KiB, working set N KiB, handles N, GDI objects N, USER objects N
// Run under Wine in the prefix the process runs in:
//   scripts/wine-exec build/win64/bench/process_figures.exe [name.exe]
// Exits 1 when no such process runs or none can be queried.
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <string>

#include "support/ProcessFigures.h"

int main(int argc, char** argv) {
    const std::string wanted = argc > 1 ? argv[1] : "tarnix.exe";
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "process_figures: cannot list the processes\n");
        return 1;
    }
    int shown = 0;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more;
         more = Process32Next(snapshot, &entry)) {
        if (lstrcmpiA(entry.szExeFile, wanted.c_str()) != 0) {
            continue;
        }
        const HANDLE process =
            OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, entry.th32ProcessID);
        tarnix::testing::ProcessFigures figures;
        if (process == nullptr || !tarnix::testing::ReadProcessFigures(process, figures)) {
            std::fprintf(stderr, "process_figures: cannot query %s %lu\n", entry.szExeFile,
                         static_cast<unsigned long>(entry.th32ProcessID));
        } else {
            std::printf("%s %lu: %s\n", entry.szExeFile,
                        static_cast<unsigned long>(entry.th32ProcessID),
                        tarnix::testing::FiguresText(figures).c_str());
            ++shown;
        }
        if (process != nullptr) {
            CloseHandle(process);
        }
    }
    CloseHandle(snapshot);
    if (shown == 0) {
        std::fprintf(stderr, "process_figures: no %s found\n", wanted.c_str());
        return 1;
    }
    return 0;
}
