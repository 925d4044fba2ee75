// What the topic Alarms publishes: the alarms going on, and each channel's
// name and alarm, as the program's texts.
#pragma once

#include <array>
#include <string>

#include "measurement/Readings.h"

namespace tarnix {

struct DdeAlarms {
    // One line per channel in alarm, CR LF between them:
    // "17<TAB>Quench inlet<TAB>high<TAB>185.250"; empty with none.
    std::string active;
    // The channel file's names, empty where none.
    std::array<std::string, ChannelCount> names;
    // "high", "low", "sensor", or empty.
    std::array<std::string, ChannelCount> states;
    // How many alarms and failures wait to be acknowledged: "0", "3".
    std::string unacknowledged = "0";

    friend bool operator==(const DdeAlarms&, const DdeAlarms&) = default;
};

}  // namespace tarnix
