#include "parsing/KeepSwitch.h"

#include "parsing/CommandLine.h"
#include "parsing/SwitchText.h"

namespace tarnix {

KeepSwitch ReadKeepSwitch(const std::vector<std::string>& arguments) {
    KeepSwitch result;
    const std::optional<std::string> value = SwitchValue(arguments, "K");
    if (!value) {
        return result;
    }
    const std::optional<unsigned> days = DecimalNumber(*value, MostKeptDays);
    if (!days || *days == 0) {
        result.error = "Error: Invalid number of days to keep" + QuotedValue(*value) +
                       " on the command line: give whole days from 1 to " +
                       std::to_string(MostKeptDays) + " (/K=90). No file is removed.";
        return result;
    }
    result.days = static_cast<int>(*days);
    return result;
}

}  // namespace tarnix
