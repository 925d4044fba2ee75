// The historian feed as the program starts it: from the command line's
// switches, the computer's name and the token in the environment.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/Reporter.h"
#include "feed/HttpFeed.h"

namespace tarnix {

// The feed the program's arguments (UTF-8, so that a station's name arrives as
// written) ask for, or null when they ask for none or it cannot start; every
// switch that cannot be used, and the start, are reported.
std::unique_ptr<HttpFeed> StartHistorianFeed(const std::vector<std::string>& arguments,
                                             Reporter& reporter);

}  // namespace tarnix
