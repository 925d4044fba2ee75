#include "feed/FeedHealth.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnix {
namespace {

using Lines = std::vector<std::string>;
using std::chrono::milliseconds;

// An outage: one line when it starts, none while it lasts, one when all that
// was kept has been sent; the tries slow down to every 15 s.
TEST(FeedHealth, AnOutageIsOneLineEachWay) {
    FeedHealth health;
    EXPECT_EQ(health.StateWord(0), "sending");
    health.Sent(1, 0, milliseconds(0));
    EXPECT_EQ(health.StateWord(0), "OK");
    EXPECT_EQ(health.StateWord(3), "sending");
    EXPECT_EQ(health.Pause(), milliseconds(0));

    const std::vector<long long> pauses = {1000, 2000, 4000, 8000, 15000, 15000};
    for (std::size_t k = 0; k < pauses.size(); ++k) {
        health.Failed(FeedFailure::Unreachable, "error 12029: cannot connect",
                      milliseconds(10'000 + 1000 * static_cast<long long>(k)));
        EXPECT_EQ(health.Pause(), milliseconds(pauses[k])) << k;
    }
    EXPECT_EQ(health.StateWord(0), "down");
    EXPECT_EQ(health.TakeLines(),
              (Lines{"The historian feed does not get through: error 12029: cannot connect. "
                     "Polls are kept and sent once it does."}));
    health.Sent(5000, 1000, milliseconds(72'000));
    EXPECT_TRUE(health.TakeLines().empty()) << "not caught up yet";
    EXPECT_EQ(health.Pause(), milliseconds(0));
    health.Sent(1000, 0, milliseconds(73'000));
    EXPECT_EQ(health.TakeLines(),
              (Lines{"The historian feed caught up 1 min 3 s after it stopped getting through: "
                     "6000 polls sent."}));
    EXPECT_EQ(health.StateWord(0), "OK");
}

// A refusal is said with the engine's words and tried every minute; an
// engine that goes from refusing to unreachable is a new line.
TEST(FeedHealth, ARefusalIsSaidWithTheEnginesWordsAndTriedSlowly) {
    FeedHealth health;
    const std::string why = "HTTP 404: {\"error\":\"database not found: \\\"nope\\\"\"}";
    health.Failed(FeedFailure::Refused, why, milliseconds(0));
    health.Failed(FeedFailure::Refused, why, milliseconds(60'000));
    EXPECT_EQ(health.Pause(), FeedHealth::RefusedPause);
    EXPECT_EQ(health.StateWord(0), "refused");
    health.Failed(FeedFailure::Unreachable, "error 12002: timed out", milliseconds(120'000));
    EXPECT_EQ(health.TakeLines(),
              (Lines{"The historian refuses the polls: " + why +
                         ". They are kept and offered again every minute.",
                     "The historian feed does not get through: error 12002: timed out. Polls "
                     "are kept and sent once it does."}));
    health.LetGo(FeedSpan{0, 86'399, 8640});
    EXPECT_EQ(health.TakeLines(),
              (Lines{"The historian feed could not send the polls from 1970-01-01 00:00:00 UTC "
                     "to 1970-01-01 23:59:59 UTC (8640 polls): it keeps them for a day at "
                     "most."}));
}

}  // namespace
}  // namespace tarnix
