#include "station/PollGapWatch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tarnix {
namespace {

using std::chrono::milliseconds;

// A poll at a time and the gap it must be told of, or a change of interval.
struct Step {
    enum Kind { Poll, Interval } kind;
    long long at;
    long long value;  // Poll: the gap expected (0: none); Interval: the new interval
};

Step PollAt(long long at, long long gap = 0) {
    return {Step::Poll, at, gap};
}
Step IntervalAt(long long at, long long interval) {
    return {Step::Interval, at, interval};
}

TEST(PollGapWatch, ToldOfAPollMoreThanTwoIntervalsAfterTheOneBefore) {
    const struct {
        const char* what;
        std::vector<Step> steps;  // after an interval of 1 s set at 0
    } cases[] = {
        {"polls on time", {PollAt(0), PollAt(1000), PollAt(2010), PollAt(3000)}},
        {"the first poll, however late", {PollAt(500000), PollAt(501000)}},
        {"exactly two intervals is not yet late", {PollAt(0), PollAt(2000)}},
        {"just over two intervals", {PollAt(0), PollAt(2001, 2001)}},
        {"a library that blocked 12 s, then on time again",
         {PollAt(0), PollAt(1000), PollAt(13000, 12000), PollAt(14000)}},
        {"a longer interval is waited for",
         {PollAt(0), IntervalAt(500, 10000), PollAt(10500), PollAt(30500)}},
        {"a longer interval, and late for it too",
         {PollAt(0), IntervalAt(500, 10000), PollAt(10500), PollAt(31000, 20500)}},
        {"a shorter interval restarts the count",
         {PollAt(0), IntervalAt(10000, 10000), PollAt(10000), IntervalAt(15000, 1000),
          PollAt(16000), PollAt(17000)}},
        {"late after a shorter interval: the gap since the poll before",
         {PollAt(0), IntervalAt(10000, 10000), PollAt(10000), IntervalAt(15000, 1000),
          PollAt(19000, 9000)}},
        {"the same interval again does not restart the count",
         {PollAt(0), IntervalAt(2500, 1000), PollAt(3000, 3000)}},
        {"a change before the first poll", {IntervalAt(0, 5000), PollAt(7000), PollAt(17000)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PollGapWatch watch;
        watch.SetInterval(milliseconds(1000), milliseconds(0));
        for (const Step& step : c.steps) {
            if (step.kind == Step::Interval) {
                watch.SetInterval(milliseconds(step.value), milliseconds(step.at));
                continue;
            }
            const std::optional<milliseconds> gap = watch.Polled(milliseconds(step.at));
            if (step.value == 0) {
                EXPECT_FALSE(gap.has_value()) << "poll at " << step.at << ": " << gap->count();
            } else {
                ASSERT_TRUE(gap.has_value()) << "poll at " << step.at;
                EXPECT_EQ(gap->count(), step.value) << "poll at " << step.at;
            }
        }
    }
}

TEST(PollGapWatch, SaysHowLongNoPollRanInWholeSeconds) {
    const struct {
        long long gap;
        const char* line;
    } cases[] = {
        {4499, "No poll ran for 4 s."},
        {4500, "No poll ran for 5 s."},
        {12400, "No poll ran for 12 s."},
        {59499, "No poll ran for 59 s."},
        {59500, "No poll ran for 1 min 0 s."},
        {125000, "No poll ran for 2 min 5 s."},
        {3599600, "No poll ran for 1 h 0 min 0 s."},
        {3723000, "No poll ran for 1 h 2 min 3 s."},
        {108007000, "No poll ran for 30 h 0 min 7 s."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NoPollLine(milliseconds(c.gap)), c.line) << c.gap << " ms";
    }
}

}  // namespace
}  // namespace tarnix
