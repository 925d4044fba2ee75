/*
 * Reads the Windows clocks, deriving both local fields and Unix seconds from one system time, and
 * the steady count from the tick counter.
 */
#include "station/Clock.h"

#include <windows.h>

#include <cstdint>

namespace tarnix {

LocalTime CurrentLocalTime() {
    return CurrentPollTime().local;
}

PollTime CurrentPollTime() {
    FILETIME utc;
    GetSystemTimeAsFileTime(&utc);
    FILETIME local;
    SYSTEMTIME t{};
    if (FileTimeToLocalFileTime(&utc, &local) == FALSE ||
        FileTimeToSystemTime(&local, &t) == FALSE) {
        // A second reading, so these fields may differ slightly from utc.
        GetLocalTime(&t);
    }
    // FILETIME counts 100 ns from 1601-01-01 UTC.
    constexpr std::int64_t TicksPerSecond = 10'000'000;
    constexpr std::int64_t SecondsFrom1601To1970 = 11'644'473'600;
    // The high half is widened before shifting, as a 32-bit shift by 32 is undefined. Ticks of
    // 116,444,736,000,000,000 give 0 seconds below.
    const std::int64_t ticks = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(utc.dwHighDateTime) << 32) | utc.dwLowDateTime);
    return PollTime{LocalTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond},
                    ticks / TicksPerSecond - SecondsFrom1601To1970};
}

std::chrono::milliseconds MillisecondsIntoSecond() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return std::chrono::milliseconds(t.wMilliseconds);
}

std::chrono::milliseconds SteadyNow() {
    return std::chrono::milliseconds(static_cast<long long>(GetTickCount64()));
}

}  // namespace tarnix
