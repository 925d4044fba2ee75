// The historian feed as the program starts it: from the command line's
// switches, the computer's name and the token in the environment; and the
// polls read back from the hourly files as the feed sends them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/Reporter.h"
#include "feed/HttpFeed.h"
#include "history/History.h"

namespace tarnix {

// The feed the program's command line asks for (read in Unicode, so that a
// station's name arrives as written), or null when it asks for none or it
// cannot start; every switch that cannot be used, and the start, are reported.
std::unique_ptr<HttpFeed> StartHistorianFeed(Reporter& reporter);

// The polls of history as points at their UTC seconds, by the time zone's
// rules for each hour (in the hour repeated when summer time ends, a file's
// rows are taken for the first pass).
std::vector<FeedPoint> FeedPointsOf(const History& history);

}  // namespace tarnix
