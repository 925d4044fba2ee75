/*
 * Checks how a long wait is split into parts the system timer can hold, at most 2147483647 ms
 * each. Arm gives the length of the current part, and Fire ends it, returning true only when the
 * whole interval is over. The countdown then begins again by itself, which is why two intervals
 * are traced from one Start.
 */
#include "windows/TimerCountdown.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarnix {
namespace {

// The arms of the system timer over two whole intervals, and which firings
// ended an interval.
struct Trace {
    std::vector<std::uint32_t> arms;
    std::vector<bool> elapsed;
};

Trace TwoIntervals(std::uint32_t interval) {
    TimerCountdown countdown;
    countdown.Start(interval);
    Trace trace;
    int intervals = 0;
    while (intervals < 2) {
        trace.arms.push_back(countdown.Arm());
        const bool done = countdown.Fire();
        trace.elapsed.push_back(done);
        intervals += done ? 1 : 0;
    }
    return trace;
}

TEST(TimerCountdown, SplitsOnlyIntervalsTheSystemTimerCannotWait) {
    // For 4294967000 the parts are 2147483647 and the remaining 2147483353; one past the limit
    // leaves a part of 1.
    const struct {
        std::uint32_t interval;
        std::vector<std::uint32_t> arms;
        std::vector<bool> elapsed;
    } cases[] = {
        {1000, {1000, 1000}, {true, true}},
        {2147483647u, {2147483647u, 2147483647u}, {true, true}},
        {2147483648u, {2147483647u, 1, 2147483647u, 1}, {false, true, false, true}},
        {4294967000u,
         {2147483647u, 2147483353u, 2147483647u, 2147483353u},
         {false, true, false, true}},
    };
    for (const auto& c : cases) {
        const Trace trace = TwoIntervals(c.interval);
        EXPECT_EQ(trace.arms, c.arms) << c.interval;
        EXPECT_EQ(trace.elapsed, c.elapsed) << c.interval;
    }
}

TEST(TimerCountdown, StartingAgainCountsTheWholeIntervalAfresh) {
    TimerCountdown countdown;
    countdown.Start(4294967000u);
    EXPECT_FALSE(countdown.Fire());
    // Without the fresh start the next part would be the shorter remainder.
    countdown.Start(4294967000u);
    EXPECT_EQ(countdown.Arm(), 2147483647u);
    EXPECT_FALSE(countdown.Fire());
    EXPECT_EQ(countdown.Arm(), 2147483353u);
    EXPECT_TRUE(countdown.Fire());
}

}  // namespace
}  // namespace tarnix
