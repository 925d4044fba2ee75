#include "parsing/UnitSwitch.h"

#include "parsing/CommandLine.h"
#include "parsing/SwitchText.h"

namespace tarnix {

UnitSwitch ReadUnitSwitch(const std::vector<std::string>& arguments) {
    UnitSwitch result;
    const std::optional<std::string> value = SwitchValue(arguments, "U");
    if (!value || *value == "F" || *value == "f") {
        return result;
    }
    if (*value == "C" || *value == "c") {
        result.unit = TemperatureUnit::Celsius;
        return result;
    }
    result.error = "Error: Invalid temperature unit" + QuotedValue(*value) +
                   " on the command line: give /U=C or /U=F. Temperatures are shown in \xB0"
                   "F.";
    return result;
}

}  // namespace tarnix
