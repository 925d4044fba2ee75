// The polls read back from the hourly files as the historian feed sends them:
// at their UTC seconds, which the files do not hold.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "common/LocalSeconds.h"
#include "feed/FeedPoint.h"
#include "history/History.h"

namespace tarnix {

// The UTC second of a local time, or none when it cannot be said.
using UtcSecondsOfLocal = std::function<std::optional<std::int64_t>(LocalSeconds)>;

// The polls of history as points at their UTC seconds, by utcOf asked once
// for each hour (summer time starts and ends on whole hours; in the hour
// repeated when it ends, a file's rows are taken for the first pass). An hour
// utcOf cannot say takes the offset of the hour before.
std::vector<FeedPoint> FeedPointsOf(const History& history, const UtcSecondsOfLocal& utcOf);

}  // namespace tarnix
