/*
 * Pins down the arithmetic that lays 120 channels out as three rows of 40 cells, and the way back
 * from a pointer position to a channel. The column width a comes from the paint width and the bar
 * area b from the paint height; centres, edges, grid lines and row pitch follow from these two.
 * Hit testing has to use the same a and pitch as the layout, or the pointer would name a
 * neighbouring channel.
 */
#include "chart/ChartGeometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace tarnix {
namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    // 0.49999999999999994 is the largest double below a half. Adding 0.5 and taking the floor
    // would give 1 for it, because the sum itself rounds up to 1.0.
    const struct {
        double x;
        int expected;
    } cases[] = {
        {0.5, 0},        {1.5, 2},
        {2.5, 2},        {3.5, 4},
        {-0.5, 0},       {-1.5, -2},
        {-2.5, -2},      {2.49999999, 2},
        {2.50000001, 3}, {0.49999999999999994, 0},
        {-0.6, -1},      {7.0, 7},
        {48.5, 48},      {49.50000000000001, 50},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.x), c.expected) << c.x;
    }
}

TEST(ChartGeometry, CellWidthAndBarAreaHaveFloors) {
    const struct {
        int size;
        int cellWidth;
        int barArea;
    } cases[] = {
        {801, 20, 259},                // as a width: 801 div 40; as a height: 267 − 8
        {319, 7, 98},   {199, 5, 58},  // narrower than 200: a stays 5
        {200, 5, 58},   {1920, 48, 632}, {1040, 26, 338},
        {27, 5, 1},     {26, 5, 1},      {0, 5, 1},  // lower than 27: b stays 1
    };
    // Divisions drop the remainder before the floor applies: a height of 26 gives 26 div 3 = 8,
    // less 8 is 0, raised to 1.
    for (const auto& c : cases) {
        EXPECT_EQ(CellWidth(c.size), c.cellWidth) << c.size;
        EXPECT_EQ(BarArea(c.size), c.barArea) << c.size;
    }
}

TEST(ChartGeometry, HalfWidthsRoundQuartersToEven) {
    const struct {
        int cellWidth;
        int halfWidth;
    } cases[] = {
        {5, 1}, {6, 2}, {10, 2}, {14, 4}, {18, 4}, {20, 5}, {22, 6}, {48, 12},
    };
    // A quarter of a, halves to even: 18 / 4 = 4.5 gives 4, but 22 / 4 = 5.5 gives 6.
    for (const auto& c : cases) {
        EXPECT_EQ(BarHalfWidth(c.cellWidth), c.halfWidth) << "a = " << c.cellWidth;
    }
}

TEST(ChartGeometry, PaintAreaOf801By319) {
    const int a = CellWidth(801);
    const int b = BarArea(319);
    EXPECT_EQ(a, 20);
    EXPECT_EQ(b, 98);
    EXPECT_EQ(BarHalfWidth(a), 5);
    EXPECT_EQ(RowPitch(b), 106);

    // Channel 0's outline runs from (5, 4) to (15, 102).
    EXPECT_EQ(CellCentreX(0, a) - BarHalfWidth(a), 5);
    EXPECT_EQ(CellCentreX(0, a) + BarHalfWidth(a), 15);
    EXPECT_EQ(CellTopY(0, b), 4);
    EXPECT_EQ(CellBottomY(0, b), 102);

    const struct {
        int channel;
        int x;
        int y0;
    } cells[] = {
        {1, 30, 4}, {39, 790, 4}, {40, 10, 110}, {57, 350, 110}, {80, 10, 216}, {119, 790, 216},
    };
    // Channel 57 is column 17 of row 1, so x = 17 × 20 + 10 = 350 and the top is 4 + 106 = 110.
    for (const auto& c : cells) {
        EXPECT_EQ(CellCentreX(c.channel, a), c.x) << "channel " << c.channel;
        EXPECT_EQ(CellTopY(c.channel, b), c.y0) << "channel " << c.channel;
        EXPECT_EQ(CellBottomY(c.channel, b), c.y0 + 98) << "channel " << c.channel;
    }

    // The line marks half the cell, 4 + 98 / 2 = 53. A bar at 1250 °F rises 49 from the bottom at
    // 102 and so ends on the same row.
    EXPECT_EQ(GridLineY(0, b), 53);
    EXPECT_EQ(GridLineY(1, b), 159);
    EXPECT_EQ(GridLineY(2, b), 265);
}

TEST(ChartGeometry, BarRiseFollowsTheReading) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double reading;
        int barArea;
        int rise;
    } cases[] = {
        // 1250 °F is half the cell: 48.5 rounds down to even, just above 49.5 up.
        {1250.0, 97, 48}, {1250.0, 98, 49}, {1250.0, 99, 50}, {2499.9, 98, 98},  // fills the cell
        {2500.0, 98, 98}, {1e9, 98, 98},    {inf, 98, 98},    {0.0, 98, 0},  // a bar one pixel high
        {-100.0, 98, 0},  {-449.9, 98, 0},  {-inf, 98, 0},    {nan, 98, 0},
        {71.327, 98, 3},  {2499.9, 1, 1},
    };
    // The rise is reading / 2500 × b, held to 0 to b: 71.327 at b = 98 gives 2.8, so 3. Infinities
    // and NaN need this limit too, since converting them to int is undefined.
    for (const auto& c : cases) {
        EXPECT_EQ(BarRise(c.reading, BarScale(c.barArea), c.barArea), c.rise)
            << c.reading << " °F, b = " << c.barArea;
    }
}

TEST(HitTest, FindsTheChannelUnderThePointer) {
    // Paint area 801 × 319 in a main window whose client area is 801 × 401.
    const struct {
        int x;
        int y;
        int channel;
    } cases[] = {
        {10, 3, 0},  // the top margin of row 0 already belongs to row 0
        {0, 0, 0},     {19, 105, 0},    {20, 105, 1},    {350, 50, 17},
        {0, 106, 40},  {799, 317, 119}, {780, 250, 119}, {800, 50, -1},  // beyond the 40th column
        {10, 318, -1},                                                   // below the third row
        {-1, 50, -1},  {10, -1, -1},    {801, 50, -1},  // outside the main window's client area
        {10, 401, -1},
    };
    // Here a = 20 and the pitch is 106. Negative positions need their own check, because -1 / 20
    // is 0 in integer division and would name column 0.
    for (const auto& c : cases) {
        EXPECT_EQ(HitTest(c.x, c.y, 801, 401, 801, 319), c.channel) << c.x << "," << c.y;
    }
}

TEST(HitTest, NarrowPaintAreaKeepsFivePixelColumns) {
    // 100 × 20: a = 5, b = 1, row pitch 9.
    EXPECT_EQ(HitTest(99, 0, 817, 401, 100, 20), 19);
    // x = 199 is beyond the paint width of 100 but inside the client area, and still counts: 199
    // div 5 = 39 and 26 div 9 = 2 give 2 × 40 + 39 = 119.
    EXPECT_EQ(HitTest(199, 26, 817, 401, 100, 20), 119);
    EXPECT_EQ(HitTest(200, 0, 817, 401, 100, 20), -1);
    EXPECT_EQ(HitTest(0, 27, 817, 401, 100, 20), -1);
}

}  // namespace
}  // namespace tarnix
