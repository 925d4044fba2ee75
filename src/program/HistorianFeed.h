// The historian feed as the program starts it: from the command line's
// switches, the computer's name and the token in the environment.
#pragma once

#include <memory>
#include <string>

#include "common/Reporter.h"
#include "feed/HttpFeed.h"

namespace tarnix {

// The feed the program's command line asks for (read in Unicode, so that a
// station's name arrives as written), or null when it asks for none or it
// cannot start; every switch that cannot be used, and the start, are reported.
std::unique_ptr<HttpFeed> StartHistorianFeed(Reporter& reporter);

}  // namespace tarnix
