/*
 * Draws trends into an off-screen bitmap and checks them pixel by pixel. A test fills a History or
 * a PeriodColumns, describes the picture in a TrendView and calls Draw; after that the fixture's
 * helpers turn readings and times into rows and columns through the same ValueRow and TimeColumn
 * mapping and count pixels of a given colour. The helpers rely on the ticks and plot area of the
 * latest Draw, so they must be called after it. Expected counts are derived from the plot's size,
 * which depends on the space the legend and labels take.
 */
#include "trend/TrendPainter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>

#include "trend/PeriodSource.h"
#include "trend/TimeAxis.h"

namespace tarnix {
namespace {

// The colours are written 0xRRGGBB, the form Pixel returns, so that they can be compared directly.
constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t Grid = 0xE0E0E0;
constexpr std::uint32_t Cursor = 0x707070;
// Colours go by a channel's place in the view and not by its number: this one belongs to channel
// 17 in some tests and to channel 5 in others.
constexpr std::uint32_t FirstChannel = 0x1F77B4;
constexpr std::uint32_t SecondChannel = 0xD62728;

constexpr int Width = 600;
constexpr int Height = 300;

const LocalSeconds Nine = ToLocalSeconds({2024, 3, 7, 9, 0, 0});

// Hours count from 9, and may go past 23 into the next day: At(32, 0, 0) is 08:00 on 8 March.
LocalSeconds At(int hour, int minute, int second) {
    return Nine + (hour - 9) * SecondsPerHour + minute * 60 + second;
}

std::uint32_t Pixel(Bitmap& bitmap, int x, int y) {
    // A pixel takes four bytes, in the order blue, green, red; the fourth is ignored. Neither x
    // nor y is checked, so both must lie inside the bitmap.
    const std::uint8_t* p = bitmap.ScanLine(y) + 4 * x;
    return std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

// Polls every second over [from, to] with the readings reading(time) gives for
// channels 17 and 18 (and for 5, the one the long span shows).
template <class Reading>
void AddPolls(History& history, LocalSeconds from, LocalSeconds to, Reading reading) {
    MilliReadings readings;
    readings.fill(NoMilliDegrees);
    // Both ends are polled, so ten minutes make 601 polls.
    for (LocalSeconds t = from; t <= to; ++t) {
        const auto [first, second] = reading(t);
        readings[17] = readings[5] = first;
        readings[18] = second;
        history.Add(t, readings);
    }
}

class TrendPainting : public ::testing::Test {
protected:
    // The reading is in thousandths of the unit drawn, as the ticks are: in a Celsius picture,
    // Row(100'000) is the row of 100 °C.
    int Row(MilliDegrees reading) {
        const RECT plot = painter.PlotArea();
        return ValueRow(reading, painter.LastValueTicks(), plot.top, plot.bottom);
    }
    // TimeColumn counts from the plot's left edge, so the edge is added to get a column of the
    // bitmap, as Pixel and CountColour expect.
    int Column(LocalSeconds time, const TrendView& view) {
        const RECT plot = painter.PlotArea();
        return plot.left +
               TimeColumn(time, view.end - view.span, view.span, plot.right - plot.left);
    }
    // Pixels of colour in the columns [left, right) of the plot.
    int CountColour(int left, int right, std::uint32_t colour) {
        const RECT plot = painter.PlotArea();
        int count = 0;
        for (int y = plot.top; y < plot.bottom; ++y) {
            for (int x = left; x < right; ++x) {
                // Only an exact match counts, so a pixel blended with its background would be
                // missed.
                count += Pixel(painter.TrendBitmap(), x, y) == colour ? 1 : 0;
            }
        }
        return count;
    }
    // Pixels neither white nor grid in the rows [top, bottom) across the bitmap.
    int InkInRows(int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            // Goes by the constant Width, so it suits only pictures drawn that wide.
            for (int x = 0; x < Width; ++x) {
                const std::uint32_t p = Pixel(painter.TrendBitmap(), x, y);
                // Channel lines, the cursor and any text count as ink alike; a test tells them
                // apart by the rows it asks for.
                count += p != White && p != Grid ? 1 : 0;
            }
        }
        return count;
    }

    TrendPainter painter;
};

TEST_F(TrendPainting, FlatChannelsLieOnTheRowsTheirReadingsMapTo) {
    History history;
    AddPolls(history, At(9, 10, 0), At(9, 20, 0), [](LocalSeconds) {
        return std::pair<MilliDegrees, MilliDegrees>{74'500, 70'500};
    });
    TrendView view;
    view.channels = {17, 18};
    view.end = At(9, 20, 0);
    view.span = 600;
    painter.Draw(Width, Height, history, view);
    Bitmap& bitmap = painter.TrendBitmap();
    ASSERT_EQ(bitmap.Width(), Width);
    ASSERT_EQ(bitmap.Height(), Height);
    const RECT plot = painter.PlotArea();
    // The distances in pixels used below need a plot of some size: at more than 500 pixels for ten
    // minutes, the minute lines stand at least 50 apart.
    ASSERT_GT(plot.right - plot.left, 500);
    ASSERT_GT(plot.bottom - plot.top, 200);

    // Round ticks around 70.5 … 74.5 °F, and the whole minutes of the span.
    EXPECT_EQ(painter.LastValueTicks(), (ValueTicks{70'000, 75'000, 1'000}));
    std::vector<LocalSeconds> minutes;
    for (int m = 10; m <= 20; ++m) {
        minutes.push_back(At(9, m, 0));
    }
    EXPECT_EQ(painter.LastTimeTicks(), minutes);

    const int row17 = Row(74'500);
    const int row18 = Row(70'500);
    for (int x = plot.left; x < plot.right; ++x) {
        ASSERT_EQ(Pixel(bitmap, x, row17), FirstChannel) << "channel 17 at column " << x;
        ASSERT_EQ(Pixel(bitmap, x, row18), SecondChannel) << "channel 18 at column " << x;
    }
    // The loop above found the colour in each column of the row, so a total equal to the plot's
    // width means the line is one pixel thick and its colour appears nowhere else in the plot.
    EXPECT_EQ(CountColour(plot.left, plot.right, FirstChannel), plot.right - plot.left);
    EXPECT_EQ(CountColour(plot.left, plot.right, SecondChannel), plot.right - plot.left);

    // Grid lines at every tick, across the plot (between the time lines) and
    // down it (between the value lines); white between them.
    const int between = plot.left + 10;
    for (int k = 0; k < painter.LastValueTicks().Count(); ++k) {
        EXPECT_EQ(Pixel(bitmap, between, Row(painter.LastValueTicks().At(k))), Grid)
            << "tick " << k;
    }
    // A row halfway between the ticks of 72 and 73 degrees crosses no value line, and no channel,
    // as these lie at 70.5 and 74.5.
    const int middle = (Row(73'000) + Row(72'000)) / 2;
    for (const LocalSeconds tick : minutes) {
        EXPECT_EQ(Pixel(bitmap, Column(tick, view), middle), Grid) << ClockText(tick);
        // For 09:20, the last column of the plot, five pixels further is already in the right
        // margin, which must be white as well.
        EXPECT_EQ(Pixel(bitmap, Column(tick, view) + 5, middle), White) << ClockText(tick);
    }
    // Labels and legend lie outside the plot; no pointer, no readout.
    EXPECT_GT(InkInRows(0, plot.top - 8), 0);
    EXPECT_GT(InkInRows(plot.bottom + 2, plot.bottom + 14), 0);
    // The last rows are kept for the readout, and without a hover column they stay blank.
    EXPECT_EQ(InkInRows(Height - 12, Height), 0);
}

TEST_F(TrendPainting, ALegendTooWideForOneLineWrapsAndKeepsEveryChannel) {
    History history;
    // These polls give readings to channels 5, 17 and 18 only, so the eight channels shown have
    // none. Their colours must be in the legend all the same.
    AddPolls(history, At(9, 10, 0), At(9, 20, 0), [](LocalSeconds) {
        return std::pair<MilliDegrees, MilliDegrees>{1'296'731, 70'500};
    });
    TrendView view;
    view.channels = {100, 101, 102, 103, 104, 105, 106, 107};
    view.end = At(9, 20, 0);
    view.span = 600;
    for (const int width : {Width, 300}) {
        painter.Draw(width, Height, history, view);
        const RECT plot = painter.PlotArea();
        // Only the rows above the plot are gathered, so a colour found here comes from the legend.
        // As a set holds a colour once, a count of 1 means present, not drawn once.
        std::set<std::uint32_t> swatches;
        for (int y = 0; y < plot.top; ++y) {
            for (int x = 0; x < width; ++x) {
                swatches.insert(Pixel(painter.TrendBitmap(), x, y));
            }
        }
        for (int k = 0; k < MaxTrendChannels; ++k) {
            const COLORREF colour = TrendChannelColour(k);
            // A COLORREF holds red in its lowest byte, the reverse of what Pixel returns, so the
            // colour is rebuilt in that order before it is looked up.
            const std::uint32_t rgb = std::uint32_t{GetRValue(colour)} << 16 |
                                      std::uint32_t{GetGValue(colour)} << 8 | GetBValue(colour);
            EXPECT_EQ(swatches.count(rgb), 1u) << "channel " << k << " at width " << width;
        }
    }
    // The narrow legend takes more lines, and the plot starts lower.
    const int narrowTop = painter.PlotArea().top;
    // Drawing again replaces the plot area, so the top of the 300-pixel picture, the last the loop
    // drew, had to be kept first.
    painter.Draw(Width, Height, history, view);
    EXPECT_GT(narrowTop, painter.PlotArea().top);
}

TEST_F(TrendPainting, GapsStayEmpty) {
    History history;
    // No polls from 09:14:00 to 09:15:59; channel 17 without readings from
    // 09:17:00 to 09:17:59.
    const auto reading = [](LocalSeconds t) {
        // Only channel 17 loses its readings here while the polls go on, which sets this hole
        // apart from the one where the polls themselves stop.
        const bool noReading = t >= At(9, 17, 0) && t < At(9, 18, 0);
        return std::pair<MilliDegrees, MilliDegrees>{noReading ? NoMilliDegrees : 72'000 + t % 3,
                                                     71'000};
    };
    AddPolls(history, At(9, 10, 0), At(9, 13, 59), reading);
    AddPolls(history, At(9, 16, 0), At(9, 20, 0), reading);
    TrendView view;
    view.channels = {17, 18};
    view.end = At(9, 20, 0);
    view.span = 600;
    painter.Draw(Width, Height, history, view);

    // The range begins one column after that of the last poll before the gap and ends before that
    // of the first poll after it, since those two columns do hold a reading.
    const int noPollsLeft = Column(At(9, 13, 59), view) + 1;
    const int noPollsRight = Column(At(9, 16, 0), view);
    // 121 s at more than 500 pixels for 600 s take over 100 columns. Without this check a range of
    // no columns would pass the counts of zero below.
    ASSERT_GT(noPollsRight - noPollsLeft, 100);
    EXPECT_EQ(CountColour(noPollsLeft, noPollsRight, FirstChannel), 0);
    EXPECT_EQ(CountColour(noPollsLeft, noPollsRight, SecondChannel), 0);

    const int noReadingLeft = Column(At(9, 16, 59), view) + 1;
    const int noReadingRight = Column(At(9, 18, 0), view);
    ASSERT_GT(noReadingRight - noReadingLeft, 50);
    EXPECT_EQ(CountColour(noReadingLeft, noReadingRight, FirstChannel), 0);
    // Channel 18 goes on through it, one pixel a column.
    EXPECT_EQ(CountColour(noReadingLeft, noReadingRight, SecondChannel),
              noReadingRight - noReadingLeft);
    // The polls at both sides of the gaps are drawn.
    for (const LocalSeconds t : {At(9, 13, 59), At(9, 16, 0), At(9, 16, 59), At(9, 18, 0)}) {
        EXPECT_GT(CountColour(Column(t, view), Column(t, view) + 1, FirstChannel), 0)
            << ClockText(t);
    }
}

TEST_F(TrendPainting, ASpikeOfOnePollInADayReachesItsRow) {
    History history;
    const LocalSeconds end = At(9, 0, 0) + SecondsPerDay;
    const LocalSeconds spike = At(21, 7, 13);
    // One poll a second makes 86,400 polls in some 500 columns, well over a hundred in each. A
    // painter that took one poll a column would most likely miss the spike.
    AddPolls(history, At(9, 0, 1), end, [spike](LocalSeconds t) {
        return std::pair<MilliDegrees, MilliDegrees>{t == spike ? 1'500'000 : 100'000, 100'000};
    });
    TrendView view;
    view.channels = {5};
    view.end = end;
    view.span = SecondsPerDay;
    painter.Draw(Width, Height, history, view);

    // The spike alone lifts the axis to 1500 degrees; the range has to come from the extremes and
    // not from the first or last reading of a column.
    EXPECT_EQ(painter.LastValueTicks(), (ValueTicks{0, 1'500'000, 500'000}));
    const RECT plot = painter.PlotArea();
    const int x = Column(spike, view);
    // Up from the flat line to the top row in the spike's column, and in no other.
    for (int y = Row(1'500'000); y <= Row(100'000); ++y) {
        ASSERT_EQ(Pixel(painter.TrendBitmap(), x, y), FirstChannel) << "row " << y;
    }
    // The flat line gives one pixel a column, and the spike's column adds the rows from the flat
    // line up to the top. A second column with the spike would make the count too large.
    EXPECT_EQ(CountColour(plot.left, plot.right, FirstChannel),
              plot.right - plot.left + Row(100'000) - Row(1'500'000));
    // Clock labels every 2 hours, at the even hours.
    std::vector<LocalSeconds> evenHours;
    // Hours 24 to 32 are those after midnight. The span ends at hour 33, which is 09:00 and so not
    // a multiple of two hours.
    for (int h = 10; h <= 32; h += 2) {
        evenHours.push_back(At(h, 0, 0));
    }
    EXPECT_EQ(painter.LastTimeTicks(), evenHours);
}

// A week reviewed from the files draws as the live trend does: one poll's
// spike among 20,160 reaches its row, and the legend gives the figures.
TEST_F(TrendPainting, AReviewedWeekDrawsItsSpikeAndTheLegendItsFigures) {
    const LocalSeconds start = At(9, 0, 0);
    // An offset that is a multiple of 30 s, so one of the polls below falls exactly on it;
    // otherwise no reading would equal the spike.
    const LocalSeconds spike = start + 3 * SecondsPerDay + 4321 * 30;
    // No limits are given, so the legend's figures end with the mean and name no times outside
    // them.
    PeriodColumns period(start, 7 * SecondsPerDay, {});
    MilliReadings readings;
    readings.fill(NoMilliDegrees);
    for (LocalSeconds t = start; t <= start + 7 * SecondsPerDay; t += 30) {
        readings[5] = t == spike ? 1'500'000 : 100'000;
        period.Add(t, readings);
    }
    PeriodSource source(period);
    ChannelNames names;
    names[5] = "Kiln 3 top";
    TrendView view;
    view.channels = {5};
    view.end = start + 7 * SecondsPerDay;
    view.span = 7 * SecondsPerDay;
    // The view holds a pointer, so names must live until the picture has been drawn.
    view.names = &names;
    painter.Draw(Width, Height, source, view);

    const RECT plot = painter.PlotArea();
    // The period is read into columns finer than the plot's and combined:
    // the spike's column is its time's, or the one before where a fine
    // column straddles two of the plot's.
    int x = Column(spike, view);
    if (Pixel(painter.TrendBitmap(), x, Row(1'500'000)) != FirstChannel) {
        --x;
    }
    for (int y = Row(1'500'000); y <= Row(100'000); ++y) {
        ASSERT_EQ(Pixel(painter.TrendBitmap(), x, y), FirstChannel) << "row " << y;
    }
    // Same count as for the live day: the spike may stand in either of two columns but must not
    // fill both.
    EXPECT_EQ(CountColour(plot.left, plot.right, FirstChannel),
              plot.right - plot.left + Row(100'000) - Row(1'500'000));
    // 20,161 readings of 100 degrees, one of them 1400 higher, have the mean 100 + 1400 / 20161,
    // or 100.069.
    EXPECT_EQ(painter.LegendTexts(), std::vector<std::string>{"#5 Kiln 3 top: low 100.000\xB0"
                                                              "F, high 1500.000\xB0"
                                                              "F, mean 100.069\xB0"
                                                              "F"});
}

// In °C the axis has round °C ticks and the lines lie on the rows of their
// readings in °C; the legend names °C.
TEST_F(TrendPainting, CelsiusDrawsTheAxisAndLinesInCelsius) {
    History history;
    // Polls are kept in Fahrenheit whatever the view's unit: 212 and 32 °F are 100 and 0 °C, both
    // of which fall on ticks.
    AddPolls(history, At(9, 10, 0), At(9, 20, 0), [](LocalSeconds) {
        return std::pair<MilliDegrees, MilliDegrees>{212'000, 32'000};
    });
    TrendView view;
    view.channels = {17, 18};
    view.end = At(9, 20, 0);
    view.span = 600;
    view.unit = TemperatureUnit::Celsius;
    painter.Draw(Width, Height, history, view);
    EXPECT_EQ(painter.LastValueTicks(), (ValueTicks{0, 100'000, 20'000}));
    const RECT plot = painter.PlotArea();
    // The line lies on the row of the top tick, so this also shows that a channel is drawn over
    // the grid.
    EXPECT_EQ(Pixel(painter.TrendBitmap(), plot.left + 50, Row(100'000)), FirstChannel);
    EXPECT_EQ(Pixel(painter.TrendBitmap(), plot.left + 50, Row(0)), SecondChannel);
    EXPECT_EQ(painter.LegendTexts(), (std::vector<std::string>{"#17 100.000\xB0"
                                                               "C",
                                                               "#18 0.000\xB0"
                                                               "C"}));
}

TEST_F(TrendPainting, PointerDrawsACursorAndTheReadout) {
    History history;
    // Channel 18 has no reading at any poll, so the readout also has to deal with a missing value.
    AddPolls(history, At(9, 10, 0), At(9, 20, 0), [](LocalSeconds) {
        return std::pair<MilliDegrees, MilliDegrees>{74'500, NoMilliDegrees};
    });
    TrendView view;
    view.channels = {17, 18};
    view.end = At(9, 20, 0);
    view.span = 600;
    // Counted from the left edge of the plot, not of the bitmap, hence plot.left + 100 in the
    // checks below.
    view.hoverColumn = 100;
    painter.Draw(Width, Height, history, view);
    const RECT plot = painter.PlotArea();
    EXPECT_EQ(Pixel(painter.TrendBitmap(), plot.left + 100, Row(74'750)), Cursor);
    // Where the cursor crosses the channel's line the line shows, so the reading pointed at is not
    // hidden.
    EXPECT_EQ(Pixel(painter.TrendBitmap(), plot.left + 100, Row(74'500)), FirstChannel);
    EXPECT_GT(InkInRows(Height - 20, Height), 0);
}

TEST_F(TrendPainting, WithoutChannelsTheAxesAndAHint) {
    // Neither polls nor channels give a range here, so the axis takes 0 to 100 degrees in steps of
    // 20.
    History history;
    TrendView view;
    view.end = At(9, 20, 0);
    painter.Draw(Width, Height, history, view);
    EXPECT_EQ(painter.LastValueTicks(), (ValueTicks{0, 100'000, 20'000}));
    const RECT plot = painter.PlotArea();
    for (int k = 0; k < painter.LastValueTicks().Count(); ++k) {
        EXPECT_EQ(Pixel(painter.TrendBitmap(), plot.left + 3, Row(painter.LastValueTicks().At(k))),
                  Grid);
    }
    // The middle of this axis is at 50, halfway between the ticks of 40 and 60. Grid pixels are
    // not counted as ink, so what is found here is the hint.
    const int middle = (plot.top + plot.bottom) / 2;
    EXPECT_GT(InkInRows(middle - 10, middle + 10), 0);
    EXPECT_EQ(CountColour(plot.left, plot.right, FirstChannel), 0);
}

}  // namespace
}  // namespace tarnix
