#include "feed/FeedBatchSize.h"
#include "feed/FeedHealth.h"

#include <gtest/gtest.h>

#include <optional>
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

// An engine that stores a batch but drops some of its points, and polls let
// go in an outage longer than a day: each said once for the incident, the
// later ones counted where the incident ends.
TEST(FeedHealth, PartialWritesAndPollsLetGoAreSaidOncePerIncident) {
    FeedHealth health;
    const std::string why =
        "HTTP 400: {\"error\":\"partial write: points beyond retention policy dropped=5000\"}";
    health.Dropped("5000 points", why);
    health.Sent(5000, 10, milliseconds(0));
    health.Dropped("3 points", why);
    health.Sent(10, 0, milliseconds(1000));
    health.Sent(1, 0, milliseconds(2000));
    health.Dropped("1 point", why);
    health.Sent(1, 0, milliseconds(3000));
    EXPECT_EQ(health.TakeLines(),
              (Lines{"The historian stored the polls but dropped 5000 points of them: " + why +
                         ". The polls after them go on.",
                     "The historian stored the polls but dropped 1 point of them: " + why +
                         ". The polls after them go on."}));
    EXPECT_EQ(health.StateWord(0), "OK");

    health.Failed(FeedFailure::Unreachable, "error 12029: cannot connect", milliseconds(0));
    health.TakeLines();
    health.LetGo(FeedSpan{0, 0, 1});
    for (int k = 1; k <= 89; ++k) {
        health.LetGo(FeedSpan{k, k, 1});
    }
    EXPECT_EQ(health.TakeLines(),
              (Lines{"The historian feed could not send the polls from 1970-01-01 00:00:00 UTC "
                     "to 1970-01-01 00:00:00 UTC (1 poll): it keeps them for a day at most."}));
    health.Sent(5000, 0, milliseconds(90'000));
    EXPECT_EQ(health.TakeLines(),
              (Lines{"The historian feed caught up 1 min 30 s after it stopped getting through: "
                     "5000 polls sent; 89 more polls older than a day were let go unsent."}));
    health.Failed(FeedFailure::Unreachable, "error 12029: cannot connect", milliseconds(100'000));
    health.LetGo(FeedSpan{100, 100, 1});
    EXPECT_EQ(health.TakeLines().size(), 2u) << "a new outage is a new incident";
}

// A batch too large for the engine or a proxy is halved down to one poll,
// said once; the size that went through grows back after ten batches.
TEST(FeedBatchSize, HalvesATooLargeBatchAndGrowsBackSlowly) {
    FeedBatchSize size;
    std::optional<std::string> line;
    EXPECT_EQ(size.Limit(), 5000u);
    ASSERT_TRUE(size.Split(76, "refuses a batch of 76 polls as too large (HTTP 413)", line));
    EXPECT_EQ(line,
              "The historian refuses a batch of 76 polls as too large (HTTP 413); the polls "
              "are sent in smaller batches.");
    EXPECT_EQ(size.Limit(), 38u);
    line.reset();
    ASSERT_TRUE(size.Split(38, "-", line));
    EXPECT_EQ(size.Limit(), 19u);
    EXPECT_FALSE(line) << "said once";
    for (int k = 0; k < 9; ++k) {
        size.Accepted(19);
        size.Accepted(3);  // a smaller batch: all there was
    }
    EXPECT_EQ(size.Limit(), 19u);
    size.Accepted(19);
    EXPECT_EQ(size.Limit(), 38u);
    ASSERT_TRUE(size.Split(2, "-", line));
    EXPECT_EQ(size.Limit(), 1u);
    EXPECT_FALSE(size.Split(1, "-", line)) << "one poll cannot be split";
    EXPECT_FALSE(line);
}

}  // namespace
}  // namespace tarnix
