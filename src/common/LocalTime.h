// The local date and time a poll is taken at: read once per poll and used for
// the CSV file's name, the row's time and the change of file.
#pragma once

#include <chrono>
#include <cstdint>

namespace tarnix {

struct LocalTime {
    int year = 0;
    int month = 0;  // 1 … 12
    int day = 0;    // 1 … 31
    int hour = 0;   // 0 … 23
    int minute = 0;
    int second = 0;

    friend bool operator==(const LocalTime&, const LocalTime&) = default;
};

// One reading of the system clock for a poll: its local date and time, and
// the same instant in whole seconds since 1970-01-01 00:00:00 UTC, which a
// change of the local clock (summer time ending) never repeats.
struct PollTime {
    LocalTime local;
    std::int64_t utcSeconds = 0;
};

// Both clocks read at one moment: a poll's schedule and its row must see the
// same instant, or a poll that comes late to its reading lands in the second
// before its slot. steady only moves forward (see SteadyNow); intoSecond is
// how far the wall clock is into its second.
struct ClockReading {
    std::chrono::milliseconds steady{0};
    PollTime wall;
    std::chrono::milliseconds intoSecond{0};
};

}  // namespace tarnix
