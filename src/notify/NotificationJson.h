// A notification as the body a web hook is posted: one JSON object (RFC 8259)
// whose "text" is what chat services show, and every other field beside it.
#pragma once

#include <string>
#include <string_view>

#include "notify/Notification.h"

namespace tarnix {

// A JSON string of UTF-8 text, quotes included: quotes, backslashes and every
// control character escaped, U+2028 and U+2029 too (some receivers take the
// body for script), and a byte that is not UTF-8 as U+FFFD, so that no name
// can end the string or break the body.
std::string JsonString(std::string_view utf8);

// {"text":"…","station":"…","time":"…","event":"…","channel":17,…}
std::string NotificationJson(const Notification& notification);

}  // namespace tarnix
