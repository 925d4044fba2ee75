#include "trend/ValueAxis.h"

#include <gtest/gtest.h>

namespace tarnix {
namespace {

TEST(ValueTicks, RoundStepsFittedToTheReadings) {
    struct Case {
        const char* what;
        ValueRange range;
        int plotHeight;
        ValueTicks expected;
    };
    const Case cases[] = {
        {"no readings: 0 … 100 °F", {}, 300, {0, 100'000, 10'000}},
        {"flat line at 71.327 °F", {71'327, 71'327}, 300, {70'000, 72'500, 500}},
        {"hot and ambient channels", {60'000, 1'296'731}, 200, {0, 1'500'000, 500'000}},
        {"below zero", {-12'500, 3'000}, 90, {-20'000, 10'000, 10'000}},
        {"a plot too low for two ticks still has one interval",
         {20'000, 30'000},
         10,
         {20'000, 30'000, 10'000}},
        {"thousandths when the range is that narrow", {71'327, 71'331}, 300, {71'327, 71'331, 1}},
        {"ends already on ticks", {70'000, 80'000}, 300, {70'000, 80'000, 1'000}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseValueTicks(c.range, c.plotHeight), c.expected) << c.what;
    }
}

TEST(ValueTicks, RangeTakesReadingsButNotGaps) {
    ValueRange range;
    range.Take(NoMilliDegrees);
    EXPECT_TRUE(range.Empty());
    for (const MilliDegrees reading : {5'000, -2'000, NoMilliDegrees, 9'000}) {
        range.Take(reading);
    }
    EXPECT_EQ(range.low, -2'000);
    EXPECT_EQ(range.high, 9'000);
}

TEST(ValueRow, MapsTheAxisOntoThePlotRows) {
    const ValueTicks ticks{0, 100'000, 10'000};
    struct Case {
        MilliDegrees reading;
        int row;
    };
    // Rows 10 … 110: one row per 1 °F.
    const Case cases[] = {
        {100'000, 10}, {0, 110},     {50'000, 60},  {71'327, 39},
        {500, 110},    {1'499, 109}, {200'000, 10}, {-5'000, 110},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValueRow(c.reading, ticks, 10, 111), c.row) << c.reading;
    }
}

TEST(ValueTickText, AsManyDecimalsAsTheStepNeeds) {
    struct Case {
        MilliDegrees value;
        MilliDegrees step;
        char separator;
        const char* text;
    };
    const Case cases[] = {
        {1'300'000, 100'000, '.', "1300"},
        {72'500, 500, ',', "72,5"},
        {-250, 50, '.', "-0.25"},
        {-20'000, 10'000, ',', "-20"},
        {1, 1, ',', "0,001"},
        {0, 200, '.', "0.0"},
        {1'296'730, 10, ',', "1296,73"},
        {-1'296'731, 1, '.', "-1296.731"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValueTickText(c.value, c.step, c.separator), c.text)
            << c.value << " by " << c.step;
    }
}

}  // namespace
}  // namespace tarnix
