// The command line: an argument "/I=seconds" or "I=seconds" chooses the poll
// interval; the historian feed reads its own switches; every other argument is
// ignored.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarnix {

struct CommandLineInterval {
    // What the interval box holds afterwards.
    std::string intervalText;
    // One event-log line per invalid interval argument, in order.
    std::vector<std::string> errors;
};

// Reads the arguments (the program's name not among them) in order, starting
// from the box's text. Each is split at its first "="; one leading "/" is
// dropped from the name. Only the name "I" counts: its value, trimmed of blanks
// and control characters, goes into the box when it is a valid integer, and
// otherwise the box goes back to "10" and an error line quoting the untrimmed
// value is noted. A later I overrides an earlier one.
CommandLineInterval ReadCommandLine(const std::vector<std::string>& arguments,
                                    const std::string& intervalText);

// The value of the last argument named name ("/H=…" or "H=…", the name as
// written), untrimmed; none when no argument has that name.
std::optional<std::string> SwitchValue(const std::vector<std::string>& arguments,
                                       const std::string& name);

}  // namespace tarnix
