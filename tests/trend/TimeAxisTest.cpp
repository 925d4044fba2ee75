/*
 * Checks the arithmetic of the time axis: the choice of a step between labels, the ticks that fall
 * in a span, the mapping between times and pixel columns in both directions, and the label texts.
 * The functions take what they need as arguments and the tests share only a fixed midnight, so
 * they can run in any order.
 */
#include "trend/TimeAxis.h"

#include <gtest/gtest.h>

namespace tarnix {
namespace {

const LocalSeconds Midnight = ToLocalSeconds({2024, 3, 7, 0, 0, 0});

// The hour may go past 23: At(24, 0, 0) is the midnight that begins 8 March.
LocalSeconds At(int hour, int minute, int second) {
    return Midnight + hour * SecondsPerHour + minute * 60 + second;
}

// A step fits if it takes at least 46 pixels. For a day in 1000 pixels, an hour takes 41 and is
// too narrow, so two hours with 83 are chosen; 60 s of 600 in 460 pixels take exactly 46 and pass.
// The last case yields a week although that takes only 22 pixels, so a caller can get labels
// closer than asked when the span is long and the plot narrow.
TEST(TimeStep, TheShortestRoundStepWhoseLabelsDoNotCollide) {
    struct Case {
        LocalSeconds span;
        int width;
        LocalSeconds step;
    };
    // Labels 46 pixels apart at least.
    const Case cases[] = {
        {600, 1000, 60},
        {3600, 1000, 300},
        {8 * 3600, 1000, 1800},
        {86400, 1000, 7200},
        {600, 200, 300},
        {86400, 100, 43200},
        {86400, 50, 86400},
        {86400, 3000, 1800},
        {600, 460, 60},
        // A reviewed week and month: steps of whole days.
        {7 * 86400, 1000, 43200},
        {31 * 86400, 1000, 172800},
        {31 * 86400, 100, 604800},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseTimeStep(c.span, c.width, 46), c.step)
            << c.span << " s in " << c.width << " pixels";
    }
}

TEST(TimeTicks, MultiplesOfTheStepSinceMidnight) {
    std::vector<std::string> labels;
    // The span starts at 09:13:20, so the first multiple of 120 s is 09:14 and the last before
    // 09:23:20 is 09:22.
    for (const LocalSeconds tick : TimeTicks(At(9, 13, 20), At(9, 23, 20), 120)) {
        labels.push_back(ClockText(tick));
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"09:14", "09:16", "09:18", "09:20", "09:22"}));

    labels.clear();
    // This span crosses midnight: the ticks run on through 00:00 to the next morning, and 09:00 of
    // the first day is left out as it lies before the start.
    for (const LocalSeconds tick : TimeTicks(At(9, 13, 20), At(9, 13, 20) + SecondsPerDay, 10800)) {
        labels.push_back(ClockText(tick));
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"12:00", "15:00", "18:00", "21:00", "00:00",
                                                "03:00", "06:00", "09:00"}));

    // Both ends of the span are taken in.
    EXPECT_EQ(TimeTicks(At(9, 0, 0), At(11, 0, 0), 3600),
              (std::vector<LocalSeconds>{At(9, 0, 0), At(10, 0, 0), At(11, 0, 0)}));
}

TEST(TimeColumn, SpanSpreadOverTheColumns) {
    struct Case {
        LocalSeconds offset;
        int column;
    };
    // The column is offset * width / span rounded down: 599 * 1000 / 600 is 998. The end of the
    // span would give 1000, one past the last column, and is held to 999, as are later times;
    // earlier ones are held to 0.
    const Case cases[] = {{0, 0}, {1, 1}, {300, 500}, {599, 998}, {600, 999}, {-5, 0}, {700, 999}};
    for (const Case& c : cases) {
        EXPECT_EQ(TimeColumn(Midnight + c.offset, Midnight, 600, 1000), c.column) << c.offset;
    }
    EXPECT_EQ(TimeColumn(Midnight + 40'000, Midnight, SecondsPerDay, 1000), 462);

    // ColumnTime gives the time at the column's middle, rounded down to a second: 999.5 columns of
    // 86.4 s are 86356.8 s, so 86356.
    EXPECT_EQ(ColumnTime(0, Midnight, 600, 1000), Midnight);
    EXPECT_EQ(ColumnTime(500, Midnight, 600, 1000), Midnight + 300);
    EXPECT_EQ(ColumnTime(999, Midnight, SecondsPerDay, 1000), Midnight + 86356);
    // A column's middle lies in that column when a column holds seconds.
    for (const int column : {0, 1, 417, 998, 999}) {
        EXPECT_EQ(TimeColumn(ColumnTime(column, Midnight, SecondsPerDay, 1000), Midnight,
                             SecondsPerDay, 1000),
                  column);
    }
}

TEST(TimeLabelText, TheClockOrOverMoreThanADayTheDateOfAMidnight) {
    EXPECT_EQ(TimeLabelText(At(9, 15, 2), 7 * SecondsPerDay), "09:15");
    // A span of exactly one day still shows the clock at midnight; one second more and midnight
    // shows its date.
    EXPECT_EQ(TimeLabelText(At(24, 0, 0), SecondsPerDay), "00:00");
    EXPECT_EQ(TimeLabelText(At(24, 0, 0), SecondsPerDay + 1), "03-08");
    EXPECT_EQ(TimeLabelText(At(48, 0, 0), 31 * SecondsPerDay), "03-09");
}

TEST(ClockText, HoursAndMinutes) {
    EXPECT_EQ(ClockText(At(9, 15, 2)), "09:15");
    // Seconds are cut off, not rounded, so 23:59:59 does not turn into 00:00.
    EXPECT_EQ(ClockText(At(23, 59, 59)), "23:59");
    EXPECT_EQ(ClockText(At(24, 0, 0)), "00:00");
}

}  // namespace
}  // namespace tarnix
