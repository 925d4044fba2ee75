#include "station/PollSchedule.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tarnix {
namespace {

using std::chrono::milliseconds;

// One step of a schedule started with an interval of 1 s at 0 ms, the wall
// clock 300 ms into its second: the timer firing, a poll, or a new interval.
struct Step {
    enum Kind { Fire, Poll, Interval } kind;
    long long at;
    long long value;  // Fire: 1 when due; Poll: the gap expected (0: none); Interval: the new one
};

Step FireAt(long long at, bool due) {
    return {Step::Fire, at, due ? 1 : 0};
}
Step PollAt(long long at, long long gap = 0) {
    return {Step::Poll, at, gap};
}
Step IntervalAt(long long at, long long interval) {
    return {Step::Interval, at, interval};
}

// The wall clock's place in its second at a steady time, the steady clock
// 300 ms behind it.
milliseconds IntoSecond(long long at) {
    return milliseconds((at + 300) % 1000);
}

TEST(PollSchedule, PollsAreDueOnTheWallClocksSecondsAndLateOnesAreSaid) {
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"the slots begin on the wall clock's seconds",
         {PollAt(0), FireAt(699, false), FireAt(700, true), PollAt(720), FireAt(1710, true),
          PollAt(1720), PollAt(2720)}},
        {"a timer a little early is not due; one poll a slot",
         {PollAt(0), FireAt(715, true), PollAt(715), FireAt(1200, false), FireAt(1699, false),
          FireAt(1700, true)}},
        {"late within its slot: no gap", {PollAt(0), PollAt(720), PollAt(2690), PollAt(2720)}},
        {"a slot went by: the gap since the poll before",
         {PollAt(0), PollAt(720), PollAt(2750, 2030), FireAt(3000, false), FireAt(3700, true)}},
        {"a library that blocked 12 s, then on time again",
         {PollAt(0), PollAt(720), PollAt(13000, 12280), PollAt(13720), PollAt(14720)}},
        {"the first poll, however late", {PollAt(500000), PollAt(500720)}},
        {"a longer interval: slots of whole intervals from its start",
         {PollAt(0), IntervalAt(500, 10000), FireAt(9699, false), FireAt(9700, true), PollAt(9720),
          FireAt(19699, false), FireAt(19700, true), PollAt(19720)}},
        {"a new interval starts anew: no gap across the change",
         {PollAt(0), IntervalAt(10000, 10000), PollAt(10000), IntervalAt(15000, 1000),
          PollAt(15720), PollAt(16720)}},
        {"the same interval again keeps the schedule",
         {PollAt(0), IntervalAt(2500, 1000), FireAt(2700, true), PollAt(2700, 2700)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PollSchedule schedule;
        schedule.SetInterval(milliseconds(1000), milliseconds(0), IntoSecond(0));
        for (const Step& step : c.steps) {
            const milliseconds at(step.at);
            switch (step.kind) {
                case Step::Interval:
                    schedule.SetInterval(milliseconds(step.value), at, IntoSecond(step.at));
                    break;
                case Step::Fire:
                    EXPECT_EQ(schedule.Due(at), step.value == 1) << "fired at " << step.at;
                    break;
                case Step::Poll: {
                    const std::optional<milliseconds> gap = schedule.Take(at, IntoSecond(step.at));
                    if (step.value == 0) {
                        EXPECT_FALSE(gap.has_value())
                            << "poll at " << step.at << ": " << gap->count();
                    } else {
                        ASSERT_TRUE(gap.has_value()) << "poll at " << step.at;
                        EXPECT_EQ(gap->count(), step.value) << "poll at " << step.at;
                    }
                    break;
                }
            }
        }
    }
}

TEST(PollSchedule, TheTimerWaitsForTheNextSlotJustPastItsSecond) {
    PollSchedule schedule;
    schedule.SetInterval(milliseconds(1000), milliseconds(0), IntoSecond(0));
    schedule.Take(milliseconds(0), IntoSecond(0));
    EXPECT_EQ(schedule.UntilNext(milliseconds(0)).count(), 720);
    EXPECT_EQ(schedule.UntilNext(milliseconds(800)).count(), 0);  // late: at once
    schedule.Take(milliseconds(800), IntoSecond(800));
    EXPECT_EQ(schedule.UntilNext(milliseconds(800)).count(), 920);
}

// The wall clock runs a little slow against the steady clock: the slots follow
// its seconds, so that a poll a second never lands in the second before, which
// would take one second twice.
TEST(PollSchedule, SlotsFollowTheWallClocksSecondsAsTheClocksMoveApart) {
    PollSchedule schedule;
    schedule.SetInterval(milliseconds(1000), milliseconds(0), milliseconds(0));
    schedule.Take(milliseconds(0), milliseconds(0));
    long long wallBehind = 0;  // ms the wall clock has lost
    long long steady = 0;
    for (int second = 1; second <= 3000; ++second) {
        if (second % 100 == 0) {
            ++wallBehind;  // 30 ms in 3000 s, far more than a real clock
        }
        steady += schedule.UntilNext(milliseconds(steady)).count();
        const long long wall = steady - wallBehind;
        // The poll lands in the wall clock's next second, just past its start.
        ASSERT_EQ(wall / 1000, second) << "fired at " << steady;
        ASSERT_TRUE(schedule.Due(milliseconds(steady)));
        ASSERT_FALSE(schedule.Take(milliseconds(steady), milliseconds(wall % 1000)).has_value());
    }
}

TEST(NoPollLine, SaysHowLongNoPollRanInWholeSeconds) {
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
