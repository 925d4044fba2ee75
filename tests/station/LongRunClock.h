// The wall clock of the long run: a poll every 10 seconds of real time from
// 27 January 2025 23:30:00, with the clock set back and forward at fixed
// moments as a plant PC's clock is (a correction of a few minutes, daylight
// saving both ways, an hour back across midnight and across an hour). The
// calendar is worked out here on its own, not with the program's functions.
#pragma once

#include <array>
#include <cstdint>

#include "common/LocalTime.h"

namespace tarnix::testing {

constexpr std::int64_t PollSeconds = 10;
constexpr std::int64_t PollsPerDay = 24 * 60 * 60 / PollSeconds;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
constexpr std::int64_t DaysFromCivil(int year, int month, int day) {
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

constexpr LocalTime CivilFromSeconds(std::int64_t seconds) {
    const std::int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
    const std::int64_t secondOfDay = seconds - days * 86400;
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    LocalTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
    t.hour = static_cast<int>(secondOfDay / 3600);
    t.minute = static_cast<int>(secondOfDay / 60 % 60);
    t.second = static_cast<int>(secondOfDay % 60);
    return t;
}

constexpr std::int64_t SecondsFromCivil(int year, int month, int day, int hour, int minute,
                                        int second) {
    return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

// The user or the system sets the clock: when the wall clock first reads at or
// after `at`, it moves by `by` seconds.
struct ClockChange {
    std::int64_t at;
    std::int64_t by;
    const char* what;
};

inline constexpr std::array<ClockChange, 6> ClockChanges = {{
    {SecondsFromCivil(2025, 1, 27, 23, 40, 0), -3 * 60, "three minutes back within an hour"},
    {SecondsFromCivil(2025, 1, 28, 0, 10, 0), -3600, "an hour back across midnight"},
    {SecondsFromCivil(2025, 1, 30, 2, 0, 0), +3600, "an hour forward at 02:00"},
    {SecondsFromCivil(2025, 2, 1, 14, 30, 0), -3600, "an hour back across 14:00"},
    {SecondsFromCivil(2025, 2, 2, 3, 0, 0), -3600, "an hour back at 03:00"},
    {SecondsFromCivil(2025, 2, 3, 9, 15, 0), +7 * 60, "seven minutes forward"},
}};

// The wall clock at each poll, in order; the same every run.
class LongRunClock {
public:
    static constexpr std::int64_t Start = SecondsFromCivil(2025, 1, 27, 23, 30, 0);

    // The wall clock at the next poll.
    LocalTime Next() {
        std::int64_t wall = Start + polls_ * PollSeconds + offset_;
        while (next_ < ClockChanges.size() && wall >= ClockChanges[next_].at) {
            offset_ += ClockChanges[next_].by;
            wall += ClockChanges[next_].by;
            ++next_;
        }
        ++polls_;
        return CivilFromSeconds(wall);
    }

    // How many changes the clock has gone through so far.
    std::size_t ChangesMade() const { return next_; }

private:
    std::int64_t polls_ = 0;
    std::int64_t offset_ = 0;
    std::size_t next_ = 0;
};

}  // namespace tarnix::testing
