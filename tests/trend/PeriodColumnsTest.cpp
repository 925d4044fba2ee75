/*
 * Feeds polls to a PeriodColumns one at a time and checks the column extents, value ranges and
 * channel figures it gives back. The first test adds the same polls to a History and takes the
 * live trace as the reference, so the two ways of drawing cannot drift apart unnoticed. The next
 * two place spikes, gaps and missing readings by hand, so that the results can be worked out on
 * paper. The last two build ChannelFigures directly and check how the mean is rounded and how the
 * figures are put into words.
 */
#include "trend/PeriodColumns.h"

#include "trend/PeriodSource.h"

#include <gtest/gtest.h>

#include "history/History.h"
#include "trend/TrendTrace.h"

namespace tarnix {
namespace {

constexpr std::array<PeriodLimits, ChannelCount> NoLimits{};

// Channels from 2 up stay at NoMilliDegrees, as does channel 1 unless a second reading is given,
// so a test can count on them having no readings.
MilliReadings Readings(MilliDegrees first, MilliDegrees second = NoMilliDegrees) {
    MilliReadings readings;
    readings.fill(NoMilliDegrees);
    readings[0] = first;
    readings[1] = second;
    return readings;
}

void ExpectSameColumns(const std::vector<ColumnExtent>& live,
                       const std::vector<ColumnExtent>& reviewed) {
    // A difference in size ends the helper here, before the loop could index past the shorter
    // vector.
    ASSERT_EQ(live.size(), reviewed.size());
    for (std::size_t c = 0; c < live.size(); ++c) {
        EXPECT_EQ(reviewed[c].first, live[c].first) << "column " << c;
        EXPECT_EQ(reviewed[c].last, live[c].last) << "column " << c;
        EXPECT_EQ(reviewed[c].low, live[c].low) << "column " << c;
        EXPECT_EQ(reviewed[c].high, live[c].high) << "column " << c;
        EXPECT_EQ(reviewed[c].joinedLeft, live[c].joinedLeft) << "column " << c;
    }
}

// Polls at irregular times, some without readings, a gap, a poll before the
// period: the period's columns are the live trace's of the same polls.
TEST(PeriodColumns, DrawsThePeriodAsTheLiveTrendDrawsTheSamePolls) {
    const LocalSeconds start = 1000;
    const LocalSeconds span = 600;
    History history;
    // The period is kept in 150 columns of 4 s and later asked for 150, so nothing is combined and
    // the extents can be compared one to one with the live trace.
    PeriodColumns period(start, span, NoLimits, 150);
    const auto add = [&](LocalSeconds time, MilliDegrees reading, MilliDegrees other) {
        history.Add(time, Readings(reading, other));
        period.Add(time, Readings(reading, other));
    };
    // These two polls lie before the start at 1000. They must not count as polls of the period,
    // though the first poll inside it follows the second by only 10 s.
    add(980, 10'000, 1);
    add(990, 11'000, 2);
    for (LocalSeconds t = 1000; t <= 1300; t += 2) {
        // Channel 1 has no readings from 1102 to 1148 while channel 0 goes on, so a hole in one
        // channel is tested apart from a gap in the polls.
        add(t, 70'000 + static_cast<MilliDegrees>(t % 37) * 100,
            t > 1100 && t < 1150 ? NoMilliDegrees : -5'000);
    }
    add(1450, 90'000, 3);  // after a gap
    for (LocalSeconds t = 1452; t <= 1600; t += 2) {
        add(t, t == 1500 ? 2'000'000 : 71'000, 4);
    }
    add(1700, 1, 1);  // after the period

    const PollColumns polls = PlacePolls(history, start, span, 150);
    // Channel 0 has a reading at every poll, channel 1 has a hole, and channel 2 has no readings
    // at all, so the value range of an empty channel is compared too.
    for (int channel : {0, 1, 2}) {
        ValueRange liveRange;
        ValueRange reviewedRange;
        ExpectSameColumns(TraceChannel(history, channel, polls, liveRange),
                          period.Columns(channel, 150, reviewedRange));
        EXPECT_EQ(reviewedRange.low, liveRange.low);
        EXPECT_EQ(reviewedRange.high, liveRange.high);
    }
    // 1000 to 1300 in steps of 2 gives 151 polls, 1450 gives one, and 1452 to 1600 gives 75. The
    // poll at 1600, the very end of the period, counts; those at 980, 990 and 1700 do not.
    EXPECT_EQ(period.Polls(), 151 + 1 + 75);
}

TEST(PeriodColumns, CombinesItsColumnsIntoThePlotsWidthKeepingEverySpike) {
    // Eight stored columns of 100 s are drawn as three, which do not divide evenly. The spike at
    // 250 s falls in the first third of the 800 s and the one at 620 s in the last, so the middle
    // column must stay flat at 70'000.
    PeriodColumns period(0, 800, NoLimits, 8);
    for (LocalSeconds t = 0; t <= 800; t += 10) {
        period.Add(t, Readings(t == 250 ? 900'000 : t == 620 ? -400'000 : 70'000));
    }
    ValueRange range;
    const std::vector<ColumnExtent> columns = period.Columns(0, 3, range);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].high, 900'000);
    EXPECT_EQ(columns[1].low, 70'000);
    EXPECT_EQ(columns[2].low, -400'000);
    EXPECT_EQ(columns[2].last, 70'000);
    EXPECT_TRUE(columns[1].joinedLeft);
    EXPECT_EQ(range.low, -400'000);
    EXPECT_EQ(range.high, 900'000);
}

// The time from a poll to the next counts by the first poll's reading. The poll at 20 s reads
// 130'000, so the 10 s up to 30 s are above the limit although the reading there is back inside.
// The 430 s from 70 to 500 are a gap and add nothing.
TEST(PeriodColumns, FiguresCountTheTimeOutsideTheLimitsBetweenJoinedPollsOnly) {
    std::array<PeriodLimits, ChannelCount> limits{};
    limits[0] = {50'000, 100'000};
    PeriodColumns period(0, 10'000, limits);
    const struct {
        LocalSeconds time;
        MilliDegrees reading;
    } polls[] = {
        {0, 70'000},
        {10, 120'000},
        {20, 130'000},
        {30, 80'000},
        {40, 40'000},
        {50, 30'000},
        {60, NoMilliDegrees},
        {70, 120'000},  // above, but the next poll comes after
                        // a gap
        {500, 45'000},
        {510, 45'000},
        {520, 60'000},
    };
    for (const auto& poll : polls) {
        period.Add(poll.time, Readings(poll.reading));
    }
    const ChannelFigures& figures = period.Figures(0);
    EXPECT_EQ(figures.lowest, 30'000);
    EXPECT_EQ(figures.highest, 130'000);
    EXPECT_EQ(figures.readings, 10);
    // The readings add up to 740 degrees over ten polls, so the mean is 74'000 thousandths; the
    // factor 100 is 1000 divided by 10. The poll without a reading is in neither the sum nor the
    // count.
    EXPECT_EQ(figures.Mean(), (70 + 120 + 130 + 80 + 40 + 30 + 120 + 45 + 45 + 60) * 100);
    EXPECT_EQ(figures.aboveHigh, 20);  // from 10 and 20 s, ten seconds each
    EXPECT_EQ(figures.belowLow,
              10 + 10 + 10 + 10);  // 40, 50 (to the poll without a reading), 500, 510
    EXPECT_EQ(period.Figures(1).readings, 0);
    // Without readings there is nothing to divide by, and the mean is the missing value, not 0.
    EXPECT_EQ(period.Figures(1).Mean(), NoMilliDegrees);
}

TEST(ChannelFigures, TheMeanIsRoundedHalfAwayFromZero) {
    // The sum is the third field and the count the fourth: 3 / 2 is 1.5 and gives 2. The extra
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ((ChannelFigures{0, 0, 3, 2, 0, 0}.Mean()), 2);
    EXPECT_EQ((ChannelFigures{0, 0, -3, 2, 0, 0}.Mean()), -2);
    EXPECT_EQ((ChannelFigures{0, 0, 10, 3, 0, 0}.Mean()), 3);
}

TEST(PeriodFiguresText, GivesTheFiguresAndTheTimesOutsideTheLimitsTheFileGives) {
    // The sum of 3 * 400'250 over 3 readings gives the mean 400.250, and 7505 s is 2 h 5 min 5 s.
    const ChannelFigures figures{70'125, 1'296'731, 3 * 400'250, 3, 7505, 10};
    const struct {
        const char* name;
        // A time outside a limit is told only where that limit is set: with no low limit, the 10 s
        // below it are left out of the text.
        PeriodLimits limits;
        char separator;
        // The literals are split after \xB0 because a hex escape takes in following hex digits,
        // and both F and C are hex digits.
        const char* text;
        TemperatureUnit unit = TemperatureUnit::Fahrenheit;
    } cases[] = {
        {"Kiln 3 top",
         {},
         '.',
         "#17 Kiln 3 top: low 70.125\xB0"
         "F, high 1296.731\xB0"
         "F, mean 400.250\xB0"
         "F"},
        {"",
         {50'000, 1'000'000},
         ',',
         "#17 low 70,125\xB0"
         "F, high 1296,731\xB0"
         "F, mean 400,250\xB0"
         "F, above its high limit 2 h 5 min 5 s, below its low limit 10 s"},
        {"",
         {std::nullopt, 1'000'000},
         '.',
         "#17 low 70.125\xB0"
         "F, high 1296.731\xB0"
         "F, mean 400.250\xB0"
         "F, above its high limit 2 h 5 min 5 s"},
        {"Kiln 3 top",
         {},
         '.',
         "#17 Kiln 3 top: low 21.181\xB0"
         "C, high 702.628\xB0"
         "C, mean 204.583\xB0"
         "C",
         TemperatureUnit::Celsius},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PeriodFiguresText(17, c.name, figures, c.limits, c.separator, c.unit), c.text);
    }
    // Default figures hold no readings, so the text ends after the number and name, without a
    // colon.
    EXPECT_EQ(
        PeriodFiguresText(17, "Kiln 3 top", ChannelFigures{}, {}, '.', TemperatureUnit::Celsius),
        "#17 Kiln 3 top");
}

}  // namespace
}  // namespace tarnix
