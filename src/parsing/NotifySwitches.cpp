#include "parsing/NotifySwitches.h"

#include <algorithm>

#include "parsing/CommandLine.h"

namespace tarnix {

namespace {

constexpr char NotPosted[] = ". Notifications are not posted.";

}  // namespace

NotifySwitches ReadNotifySwitches(const std::vector<std::string>& arguments,
                                  const std::optional<std::string>& environmentUrl) {
    NotifySwitches switches;
    if (const std::optional<std::string> given = SwitchValue(arguments, "N")) {
        const bool fromEnvironment = given->empty();
        const std::string where = fromEnvironment ? std::string("in ") + NotifyUrlVariable
                                                  : std::string("on the command line");
        if (fromEnvironment && !environmentUrl) {
            switches.errors.push_back(std::string("Error: /N takes the web hook's address from ") +
                                      NotifyUrlVariable + ", which is not set" + NotPosted);
        } else {
            std::string reason;
            switches.hook = ParseFeedAddress(fromEnvironment ? *environmentUrl : *given, reason,
                                             QuerySecrets::Allowed);
            if (!switches.hook) {
                // Where the historian's credentials go is the historian's own.
                reason.erase(std::min(reason.size(), reason.find("; give")));
                // Never the address itself: it may be the secret.
                switches.errors.push_back("Error: Invalid web hook address " + where + ": " +
                                          reason + NotPosted);
            }
        }
    }
    if (const std::optional<std::string> program = SwitchValue(arguments, "R")) {
        const bool control = std::any_of(program->begin(), program->end(), [](char c) {
            return static_cast<unsigned char>(c) < ' ' || c == 0x7F;
        });
        if (program->empty() || control) {
            switches.errors.push_back(std::string("Error: /R names no program") +
                                      (control ? " (its path holds a control character)" : "") +
                                      "; notifications are not given to a program.");
        } else {
            switches.program = *program;
        }
    }
    switches.test = SwitchValue(arguments, "T").has_value();
    return switches;
}

}  // namespace tarnix
