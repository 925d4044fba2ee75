// The switch of the unit people read temperatures in: "/U=C" shows every
// temperature a person reads in °C, "/U=F" (or no switch) in °F. What other
// programs read (the files, DDE, Modbus, the historian) stays °F.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/TemperatureUnit.h"

namespace tarnix {

struct UnitSwitch {
    TemperatureUnit unit = TemperatureUnit::Fahrenheit;
    // One event-log line for a value that is neither C nor F.
    std::optional<std::string> error;
};

// The last "/U=" (or "U=") argument: C or F in either case, nothing else.
UnitSwitch ReadUnitSwitch(const std::vector<std::string>& arguments);

}  // namespace tarnix
