#include "trend/TrendText.h"

#include <gtest/gtest.h>

#include "trend/HoverPoll.h"
#include "trend/TrendLayout.h"

namespace tarnix {
namespace {

TEST(TrendText, LegendAndReadoutWithEitherDecimalSymbol) {
    EXPECT_EQ(ChannelReadingText(17, "", 1'296'731, '.', TemperatureUnit::Fahrenheit),
              "#17 1296.731\xB0"
              "F");
    EXPECT_EQ(ChannelReadingText(17, "", 1'296'731, ',', TemperatureUnit::Fahrenheit),
              "#17 1296,731\xB0"
              "F");
    EXPECT_EQ(ChannelReadingText(3, "", -12'500, ',', TemperatureUnit::Fahrenheit),
              "#3 -12,500\xB0"
              "F");
    EXPECT_EQ(ChannelReadingText(119, "", NoMilliDegrees, '.', TemperatureUnit::Fahrenheit),
              "#119");

    const LocalSeconds time = ToLocalSeconds({2024, 3, 7, 9, 15, 2});
    EXPECT_EQ(ReadoutText(time, {17, 18}, NoChannelNames, {1'296'731, 71'327}, '.',
                          TemperatureUnit::Fahrenheit),
              "09:15:02  #17 1296.731\xB0"
              "F  #18 71.327\xB0"
              "F");
    EXPECT_EQ(ReadoutText(time, {17, 18}, NoChannelNames, {1'296'731, NoMilliDegrees}, ',',
                          TemperatureUnit::Fahrenheit),
              "09:15:02  #17 1296,731\xB0"
              "F  #18");
    EXPECT_EQ(ReadoutText(time, {}, NoChannelNames, {}, ',', TemperatureUnit::Fahrenheit),
              "09:15:02");
}

// The plant's names stand after the numbers, in the legend and the readout.
TEST(TrendText, NamesTheChannelsThePlantNames) {
    ChannelNames names;
    names[17] = "Kiln 3 top";
    EXPECT_EQ(ChannelReadingText(17, names[17], 1'296'731, '.', TemperatureUnit::Fahrenheit),
              "#17 Kiln 3 top: 1296.731\xB0"
              "F");
    EXPECT_EQ(ChannelReadingText(17, names[17], NoMilliDegrees, '.', TemperatureUnit::Fahrenheit),
              "#17 Kiln 3 top");
    const LocalSeconds time = ToLocalSeconds({2024, 3, 7, 9, 15, 2});
    EXPECT_EQ(
        ReadoutText(time, {17, 18}, names, {1'296'731, 71'327}, '.', TemperatureUnit::Fahrenheit),
        "09:15:02  #17 Kiln 3 top: 1296.731\xB0"
        "F  #18 71.327\xB0"
        "F");
}

// °C converts every reading shown, rounded to the thousandth.
TEST(TrendText, ShowsTheUnitAsked) {
    const auto C = TemperatureUnit::Celsius;
    EXPECT_EQ(ChannelReadingText(17, "", 1'296'731, '.', C),
              "#17 702.628\xB0"
              "C");
    EXPECT_EQ(ChannelReadingText(17, "", -459'670, ',', C),
              "#17 -273,150\xB0"
              "C");
    const LocalSeconds time = ToLocalSeconds({2024, 3, 7, 9, 15, 2});
    EXPECT_EQ(ReadoutText(time, {17, 18}, NoChannelNames, {32'000, 32'001}, '.', C),
              "09:15:02  #17 0.000\xB0"
              "C  #18 0.001\xB0"
              "C");
}

TEST(NearestPoll, TheClosestPollInTheRange) {
    History history;
    MilliReadings readings;
    readings.fill(NoMilliDegrees);
    for (const LocalSeconds t : {10, 20, 40}) {
        history.Add(1'000'000 + t, readings);
    }
    struct Case {
        LocalSeconds time;
        std::size_t from;
        std::size_t to;
        std::size_t nearest;
    };
    const Case cases[] = {
        {14, 0, 3, 0}, {15, 0, 3, 0},  // a tie goes to the earlier poll
        {16, 0, 3, 1}, {100, 0, 3, 2}, {0, 0, 3, 0},
        {5, 1, 3, 1},  {39, 0, 2, 1},  // only polls of the range
        {30, 2, 2, 2},                 // none: the range's end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NearestPoll(history, 1'000'000 + c.time, c.from, c.to), c.nearest)
            << "at " << c.time << " in [" << c.from << ", " << c.to << ")";
    }
}

TEST(TrendLayout, PlotBetweenTheLabels) {
    const TrendLayout layout = LayOutTrend(800, 400, 13, 30, 28);
    EXPECT_EQ(layout.legendTop, 6);
    EXPECT_EQ(layout.plot, (TrendBox{40, 29, 780, 360}));
    EXPECT_EQ(layout.timeLabelTop, 364);
    EXPECT_EQ(layout.readoutTop, 381);
    // Two lines of legend move the plot down by a line.
    EXPECT_EQ(LayOutTrend(800, 400, 13, 30, 28, 2).plot, (TrendBox{40, 42, 780, 360}));
    // However small the area, the plot keeps a column and a row.
    const TrendLayout tiny = LayOutTrend(10, 10, 13, 30, 28);
    EXPECT_EQ(tiny.plot.Width(), 1);
    EXPECT_EQ(tiny.plot.Height(), 1);
}

TEST(TrendLayout, LegendEntriesWrapWhereTheLineEnds) {
    EXPECT_EQ(FlowLegend({100, 100, 100}, 6, 250, 14),
              (std::vector<LegendPlace>{{6, 0}, {120, 0}, {6, 1}}));
    EXPECT_EQ(FlowLegend({100, 100}, 6, 220, 14),
              (std::vector<LegendPlace>{{6, 0}, {120, 0}}));  // ends just at the line's end
    EXPECT_EQ(FlowLegend({300, 50, 300}, 6, 250, 14),
              (std::vector<LegendPlace>{{6, 0}, {6, 1}, {6, 2}}));  // too wide: a line each
    EXPECT_TRUE(FlowLegend({}, 6, 250, 14).empty());
}

}  // namespace
}  // namespace tarnix
