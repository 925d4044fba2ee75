// The switches of the ways a person is told what happens at the plant:
//   "/N"           post each notification to the web hook whose address is in
//                  the environment variable TARNIX_NOTIFY_URL: the address of
//                  most chat and alert services is itself the secret, and the
//                  command line is readable by every user of the computer;
//   "/N=address"   post them to that address (one that carries no secret);
//   "/R=path"      run the plant's own program once per notification;
//   "/T"           tell a test notification at start-up, then go on.
// A way that cannot be used is one event-log line, and Tarnix runs without
// it. A hook's address is never written anywhere in full: lines name its host.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "parsing/FeedSettings.h"

namespace tarnix {

struct NotifySwitches {
    // The web hook, when one is given and usable.
    std::optional<FeedAddress> hook;
    // The plant's program's path as given (its existence is the caller's to
    // check), when one is given.
    std::optional<std::string> program;
    bool test = false;
    // One event-log line per way that cannot be used.
    std::vector<std::string> errors;
};

constexpr char NotifyUrlVariable[] = "TARNIX_NOTIFY_URL";

// The last /N, /R and /T of the arguments; environmentUrl is the value of
// TARNIX_NOTIFY_URL for the user Tarnix runs as, none when it is not set.
NotifySwitches ReadNotifySwitches(const std::vector<std::string>& arguments,
                                  const std::optional<std::string>& environmentUrl);

}  // namespace tarnix
