// The local date and time a poll is taken at: read once per poll and used for
// the CSV file's name, the row's time and the change of file.
#pragma once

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

}  // namespace tarnix
