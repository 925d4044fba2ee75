#include "common/Clock.h"

#include "common/SystemTime.h"

#include <windows.h>

#include <cstdint>

namespace tarnix {

LocalTime CurrentLocalTime() {
    return CurrentPollTime().local;
}

namespace {

// The wall clock's reading as a poll's time, and how far into its second.
PollTime PollTimeOf(const FILETIME& utc, std::chrono::milliseconds* intoSecond) {
    FILETIME local;
    SYSTEMTIME t{};
    if (FileTimeToLocalFileTime(&utc, &local) == FALSE ||
        FileTimeToSystemTime(&local, &t) == FALSE) {
        GetLocalTime(&t);
    }
    if (intoSecond != nullptr) {
        *intoSecond = std::chrono::milliseconds(t.wMilliseconds);
    }
    // FILETIME counts 100 ns from 1601-01-01 UTC.
    constexpr std::int64_t TicksPerSecond = 10'000'000;
    constexpr std::int64_t SecondsFrom1601To1970 = 11'644'473'600;
    const std::int64_t ticks = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(utc.dwHighDateTime) << 32) | utc.dwLowDateTime);
    return PollTime{LocalTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond},
                    ticks / TicksPerSecond - SecondsFrom1601To1970};
}

}  // namespace

PollTime CurrentPollTime() {
    FILETIME utc;
    GetSystemTimeAsFileTime(&utc);
    return PollTimeOf(utc, nullptr);
}

ClockReading ReadClocks() {
    ClockReading reading;
    FILETIME utc;
    GetSystemTimeAsFileTime(&utc);
    reading.steady = SteadyNow();
    reading.wall = PollTimeOf(utc, &reading.intoSecond);
    return reading;
}

std::optional<std::int64_t> UtcSecondsOf(LocalSeconds local) {
    const SYSTEMTIME localTime = SystemTimeOf(local);
    SYSTEMTIME utc{};
    if (TzSpecificLocalTimeToSystemTime(nullptr, &localTime, &utc) == FALSE) {
        return std::nullopt;
    }
    return LocalSecondsOf(utc);
}

std::chrono::milliseconds SteadyNow() {
    return std::chrono::milliseconds(static_cast<long long>(GetTickCount64()));
}

}  // namespace tarnix
