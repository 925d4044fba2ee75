// A process's memory and handle figures as Windows reports them: private bytes
// and working set (GetProcessMemoryInfo), kernel handles (GetProcessHandleCount)
// and GDI and USER objects (GetGuiResources). Wine leaves some of these at 0:
// its commit charge is in PagefileUsage, and its handles are counted in the
// system's handle list; its GDI and USER counts stay 0.
#pragma once

#include <windows.h>

#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tarnix::testing {

struct ProcessFigures {
    std::uint64_t privateBytes = 0;
    std::uint64_t workingSet = 0;
    std::uint64_t peakWorkingSet = 0;  // the most the working set has been
    unsigned long handles = 0;
    unsigned long gdiObjects = 0;
    unsigned long userObjects = 0;
};

// The entries of the system's handle list (NtQuerySystemInformation, class
// SystemHandleInformation) that belong to the process; 0 when it cannot be read.
inline unsigned long CountHandlesInSystemList(DWORD processId) {
    struct Entry {
        ULONG ownerPid;
        BYTE objectType;
        BYTE flags;
        USHORT handle;
        PVOID object;
        ULONG access;
    };
    struct List {
        ULONG count;
        Entry entries[1];
    };
    using Query = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
    constexpr ULONG SystemHandleInformation = 16;
    constexpr LONG InfoLengthMismatch = static_cast<LONG>(0xC0000004);
    const auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
    if (query == nullptr) {
        return 0;
    }
    std::vector<std::uint64_t> buffer(1 << 14);
    for (int attempt = 0; attempt < 8; ++attempt) {
        ULONG needed = 0;
        const ULONG size = static_cast<ULONG>(buffer.size() * sizeof buffer[0]);
        const LONG status = query(SystemHandleInformation, buffer.data(), size, &needed);
        if (status == InfoLengthMismatch) {
            buffer.resize(buffer.size() * 2 + needed / sizeof buffer[0]);
            continue;
        }
        if (status != 0) {
            return 0;
        }
        const auto* list = reinterpret_cast<const List*>(buffer.data());
        unsigned long count = 0;
        for (ULONG i = 0; i < list->count; ++i) {
            count += list->entries[i].ownerPid == processId ? 1 : 0;
        }
        return count;
    }
    return 0;
}

// False when the process cannot be queried (it needs PROCESS_QUERY_INFORMATION
// and PROCESS_VM_READ).
inline bool ReadProcessFigures(HANDLE process, ProcessFigures& figures) {
    PROCESS_MEMORY_COUNTERS_EX memory = {};
    memory.cb = sizeof memory;
    DWORD handles = 0;
    if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                              sizeof memory) ||
        !GetProcessHandleCount(process, &handles)) {
        return false;
    }
    figures.privateBytes = memory.PrivateUsage != 0 ? memory.PrivateUsage : memory.PagefileUsage;
    figures.workingSet = memory.WorkingSetSize;
    figures.peakWorkingSet = memory.PeakWorkingSetSize;
    figures.handles = handles != 0 ? handles : CountHandlesInSystemList(GetProcessId(process));
    figures.gdiObjects = GetGuiResources(process, GR_GDIOBJECTS);
    figures.userObjects = GetGuiResources(process, GR_USEROBJECTS);
    return true;
}

inline ProcessFigures CurrentProcessFigures() {
    ProcessFigures figures;
    ReadProcessFigures(GetCurrentProcess(), figures);
    return figures;
}

inline std::string FiguresText(const ProcessFigures& f) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "private %llu KiB, working set %llu KiB, handles %lu, GDI objects %lu, "
                  "USER objects %lu",
                  static_cast<unsigned long long>(f.privateBytes / 1024),
                  static_cast<unsigned long long>(f.workingSet / 1024), f.handles, f.gdiObjects,
                  f.userObjects);
    return text;
}

}  // namespace tarnix::testing
