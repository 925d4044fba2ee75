// A notification as the environment of the plant's own program, one variable
// per field: TARNIX_EVENT, TARNIX_TEXT, TARNIX_STATION, TARNIX_TIME,
// TARNIX_CHANNEL, TARNIX_NAME, TARNIX_READING, TARNIX_LIMIT, TARNIX_UNIT and
// TARNIX_USER. Every one is set, empty where the field does not apply, so that
// none is left over from Tarnix's own environment. The values never reach a
// command line: a channel named "x & del *" is text to the program.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "notify/Notification.h"

namespace tarnix {

using NotificationVariable = std::pair<std::string, std::string>;

// The ten variables, names and UTF-8 values, in the order above.
std::vector<NotificationVariable> NotificationVariables(const Notification& notification);

}  // namespace tarnix
