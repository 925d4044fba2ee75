// The switch that keeps the data folder's files as long as the plant says:
// "/K=days" keeps the hourly files and the records that many whole days
// before today and removes older ones. Without it nothing is ever removed.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarnix {

struct KeepSwitch {
    // None without the switch, or when its value is malformed.
    std::optional<int> days;
    // One event-log line for a malformed value.
    std::optional<std::string> error;
};

// The most days /K= takes: a hundred years.
constexpr int MostKeptDays = 36500;

// The last "/K=" (or "K=") argument: whole days from 1 to MostKeptDays in
// decimal digits; nothing else, not even a blank.
KeepSwitch ReadKeepSwitch(const std::vector<std::string>& arguments);

}  // namespace tarnix
