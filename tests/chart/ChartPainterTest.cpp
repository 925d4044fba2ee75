#include "chart/ChartPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/BarGradient.h"
#include "chart/ChartGeometry.h"
#include "chart/FillBarGradient.h"

namespace tarnix {
namespace {

constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t Grid = 0x181818;
constexpr std::uint32_t Outline = 0x303030;
constexpr std::uint32_t HoverOutline = 0x606060;

constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return r << 16 | g << 8 | b;
}

// BarColour over black across a bar 11 pixels wide (column width 20).
const std::vector<std::uint32_t> Bar11 = {Rgb(32, 32, 96),  Rgb(41, 41, 122), Rgb(49, 49, 148),
                                          Rgb(58, 58, 175), Rgb(61, 61, 183), Rgb(52, 52, 157),
                                          Rgb(44, 44, 131), Rgb(35, 35, 105), Rgb(26, 26, 79),
                                          Rgb(17, 17, 52),  Rgb(9, 9, 26)};

struct Point {
    int x;
    int y;
    std::uint32_t pixel;
    const char* what;
};

void ExpectPixels(ScanBitmap& bitmap, const std::vector<Point>& points) {
    for (const Point& p : points) {
        EXPECT_EQ(bitmap.GetPixel(p.x, p.y), p.pixel)
            << p.what << " at (" << p.x << "," << p.y << ")";
    }
}

// The brightest component of any pixel in the rectangle, and how many pixels
// are not black.
struct Ink {
    int pixels = 0;
    std::uint32_t brightest = 0;
};
Ink InkIn(ScanBitmap& bitmap, int left, int top, int right, int bottom) {
    Ink ink;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const std::uint32_t p = bitmap.GetPixel(x, y);
            if (p != 0) {
                ++ink.pixels;
                ink.brightest = std::max({ink.brightest, p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF});
            }
        }
    }
    return ink;
}

class ChartPainting : public ::testing::Test {
protected:
    ChartPainting() {
        readings[0] = 1250.0;  // half the cell: 50 rows from y = 53 to 102
        readings[1] = 2499.9;  // the whole cell
        // channel 2 and 5 without a reading
        readings[3] = 0.0;     // one row
        readings[4] = -100.0;  // one row
        readings[17] = 71.327;
    }
    ChartPainter painter;
    Readings readings = NoReadings();
};

TEST_F(ChartPainting, PaintAreaOf801By319) {
    painter.Draw(801, 319, readings, -1);
    ScanBitmap& bitmap = painter.ChartBitmap();
    ASSERT_EQ(bitmap.Width(), 801);
    ASSERT_EQ(bitmap.Height(), 319);

    ExpectPixels(bitmap,
                 {
                     {2, 2, Black, "background"},
                     {800, 318, Black, "background"},
                     {10, 105, Black, "gap between rows"},
                     {2, 53, Grid, "grid line of row 0"},
                     {799, 53, Grid, "grid line's last pixel"},
                     {800, 53, Black, "grid line's end point"},
                     {50, 53, Grid, "grid line inside an empty cell"},
                     {2, 159, Grid, "grid line of row 1"},
                     {2, 265, Grid, "grid line of row 2"},
                     // Channel 0: outline (5, 4)–(15, 102), bar from row 53 down.
                     {5, 4, Outline, "channel 0 top left"},
                     {14, 4, Outline, "channel 0 top right"},
                     {5, 52, Outline, "channel 0 left edge"},
                     {14, 52, Outline, "channel 0 right edge"},
                     {15, 52, Black, "right of channel 0's outline"},
                     {10, 52, Black, "channel 0 above its bar"},
                     {4, 80, Black, "left of channel 0's bar"},
                     {16, 80, Black, "right of channel 0's bar"},
                     {10, 103, Black, "below channel 0's bar"},
                     // Channel 1 at 2499.9 °F covers its whole outline and one more row and column.
                     {25, 4, Bar11[0], "channel 1 top left"},
                     {30, 4, Bar11[5], "channel 1 top"},
                     {35, 102, Bar11[10], "channel 1 bottom right"},
                     {25, 3, Black, "above channel 1"},
                     {36, 50, Black, "right of channel 1"},
                     {35, 103, Black, "below channel 1"},
                     // Channel 2 without a reading: outline only.
                     {45, 101, Outline, "channel 2 bottom left"},
                     {54, 101, Outline, "channel 2 bottom right"},
                     {50, 102, Black, "below channel 2's outline"},
                     // Channels 3 and 4 at or below 0 °F: one row under the outline.
                     {70, 101, Outline, "channel 3 bottom edge"},
                     {70, 100, Black, "channel 3 inside"},
                     {65, 102, Bar11[0], "channel 3 bar"},
                     {75, 102, Bar11[10], "channel 3 bar"},
                     {90, 102, Bar11[5], "channel 4 bar"},
                     {90, 101, Outline, "channel 4 bottom edge"},
                     // Row 1 starts at y = 110.
                     {5, 110, Outline, "channel 40 top left"},
                     {5, 109, Black, "above channel 40"},
                     {14, 207, Outline, "channel 40 bottom right"},
                     {790 + 4, 216 + 97, Outline, "channel 119 bottom right"},
                 });

    // Channel 0's bar: every row from 53 to 102 is the 11-pixel shading.
    for (int y = 53; y <= 102; ++y) {
        for (int k = 0; k < 11; ++k) {
            ASSERT_EQ(bitmap.GetPixel(5 + k, y), Bar11[k])
                << "channel 0 bar at (" << 5 + k << "," << y << ")";
        }
    }
    for (int k = 0; k < 11; ++k) {
        EXPECT_EQ(bitmap.GetPixel(65 + k, 102), Bar11[k]) << "channel 3 bar column " << k;
    }

    // Bars carry 0 in the fourth byte.
    EXPECT_EQ(*bitmap.PixelPtr(30, 50) >> 24, 0u);
}

TEST_F(ChartPainting, LabelsOnEveryFifthChannelInTheLabelColour) {
    painter.Draw(801, 319, readings, -1);
    ScanBitmap& bitmap = painter.ChartBitmap();
    // Channel 5 (centre 110) has its number at the top of its cell, inside the outline.
    const Ink five = InkIn(bitmap, 106, 5, 114, 24);
    EXPECT_GT(five.pixels, 3);
    EXPECT_LE(five.brightest, 0x60u);
    // Channel 40 too, channel 6 (centre 130) and channel 17 (centre 350) not.
    EXPECT_GT(InkIn(bitmap, 6, 111, 14, 130).pixels, 3);
    EXPECT_EQ(InkIn(bitmap, 126, 5, 134, 24).pixels, 0);
    EXPECT_EQ(InkIn(bitmap, 346, 5, 354, 24).pixels, 0);
}

TEST_F(ChartPainting, HoveredCellIsSilverWithALighterOutline) {
    painter.Draw(801, 319, readings, 17);
    ScanBitmap& bitmap = painter.ChartBitmap();
    ExpectPixels(bitmap, {
                             {345, 4, HoverOutline, "channel 17 top left"},
                             {345, 60, HoverOutline, "channel 17 left edge"},
                             {354, 60, HoverOutline, "channel 17 right edge"},
                             {325, 4, Outline, "channel 16 keeps its outline colour"},
                             {365, 4, Outline, "channel 18 keeps its outline colour"},
                         });
    const Ink label = InkIn(bitmap, 346, 5, 354, 24);
    EXPECT_GT(label.pixels, 3);
    EXPECT_GT(label.brightest, 0x60u) << "silver, brighter than the other labels";
    EXPECT_LE(InkIn(bitmap, 106, 5, 114, 24).brightest, 0x60u) << "label colour restored";

    // The next paint without a hovered channel leaves no trace of it.
    painter.Draw(801, 319, readings, -1);
    EXPECT_EQ(bitmap.GetPixel(345, 4), Outline);
    EXPECT_EQ(InkIn(bitmap, 346, 5, 354, 24).pixels, 0);
}

// In alarm: channel 0 (a reading) has a red bar and a thick red frame,
// channel 2 (no reading) a hatched cell; the others look as ever, and the
// next paint without alarms leaves no trace.
TEST_F(ChartPainting, ChannelsInAlarmHaveARedBarAThickFrameOrAHatch) {
    constexpr std::uint32_t Alarm = 0xFF3020;
    std::bitset<ChannelCount> inAlarm;
    inAlarm.set(0);
    inAlarm.set(2);
    painter.Draw(801, 319, readings, -1, inAlarm);
    ScanBitmap& bitmap = painter.ChartBitmap();
    ExpectPixels(bitmap, {
                             {5, 20, Alarm, "channel 0 left edge"},
                             {4, 20, Alarm, "channel 0 frame, thicker than an outline"},
                             {6, 20, Alarm, "channel 0 frame, inside"},
                             {14, 20, Alarm, "channel 0 right edge"},
                             {44, 4, Alarm, "channel 2 frame"},
                             {54, 101, Alarm, "channel 2 frame"},
                         });
    // The bar of channel 0 in the alarm colour, the bar of channel 1 as ever.
    const std::uint32_t bar = bitmap.GetPixel(9, 80);
    EXPECT_GT(bar >> 16 & 0xFF, 2 * (bar & 0xFF)) << std::hex << bar << " is red";
    EXPECT_EQ(bitmap.GetPixel(30, 50), Bar11[5]);
    // Channel 2's cell is hatched: alarm-coloured pixels inside it.
    EXPECT_GT(InkIn(bitmap, 47, 60, 52, 100).pixels, 10);
    EXPECT_EQ(bitmap.GetPixel(70, 50), Black) << "channel 3 not in alarm";

    painter.Draw(801, 319, readings, -1);
    EXPECT_EQ(bitmap.GetPixel(5, 20), Outline);
    EXPECT_EQ(bitmap.GetPixel(4, 20), Black);
    EXPECT_EQ(InkIn(bitmap, 47, 60, 52, 100).pixels, 0);
}

TEST_F(ChartPainting, FontIsTahomaScaledToTheColumnWidth) {
    char face[LF_FACESIZE] = {};
    GetTextFaceA(painter.ChartBitmap().Canvas(), LF_FACESIZE, face);
    EXPECT_STREQ(face, "Tahoma");
    // "200" is some 560 pixels wide at 256 points on a 96 dpi surface.
    EXPECT_GT(painter.FontRatio(), 0.3f);
    EXPECT_LT(painter.FontRatio(), 0.5f);

    for (int width : {801, 1920, 400}) {
        painter.Draw(width, 319, readings, -1);
        const int a = width / 40;
        EXPECT_EQ(painter.FontPoints(),
                  RoundHalfEven(a * static_cast<double>(painter.FontRatio())));
        SIZE size{};
        GetTextExtentPoint32A(painter.ChartBitmap().Canvas(), "200", 3, &size);
        // About 7/8 of a column, as far as whole points allow.
        EXPECT_NEAR(size.cx, a * 7 / 8.0, a / 8.0 + 1.5) << "column width " << a;
    }
}

TEST_F(ChartPainting, EveryPaintStartsFromBlack) {
    Readings full = NoReadings();
    full.fill(2499.9);
    painter.Draw(801, 319, full, 3);
    painter.Draw(801, 319, NoReadings(), -1);  // same size: cleared by a fill
    ScanBitmap& bitmap = painter.ChartBitmap();
    EXPECT_EQ(bitmap.GetPixel(30, 50), Black);
    EXPECT_EQ(bitmap.GetPixel(70, 60), Black);

    painter.Draw(1920, 1040, full, -1);
    painter.Draw(400, 200, NoReadings(), -1);  // new size: a fresh bitmap
    ASSERT_EQ(bitmap.Width(), 400);
    ASSERT_EQ(bitmap.Height(), 200);
    // a = 10, b = 58: channel 0's cell is (3, 4)–(7, 62) and empty.
    EXPECT_EQ(bitmap.GetPixel(3, 4), Outline);
    EXPECT_EQ(bitmap.GetPixel(5, 40), Black);
    EXPECT_EQ(bitmap.GetPixel(5, 62), Black);
    EXPECT_EQ(bitmap.GetPixel(399, 199), Black);
}

TEST_F(ChartPainting, TinyPaintAreaClipsTheChart) {
    Readings full = NoReadings();
    full.fill(2499.9);
    // a = 5, b = 1, bars 3 pixels wide and 2 rows high; most cells lie outside.
    painter.Draw(100, 20, full, 119);
    ScanBitmap& bitmap = painter.ChartBitmap();
    ExpectPixels(bitmap, {
                             {1, 4, Rgb(32, 32, 96), "channel 0 bar"},
                             {2, 4, Rgb(64, 64, 192), "channel 0 bar"},
                             {3, 5, Rgb(32, 32, 96), "channel 0 bar"},
                             {2, 3, Black, "above channel 0"},
                             {7, 6, Black, "below channel 1"},
                             {97, 13, Rgb(64, 64, 192), "channel 59 bar"},
                             {2, 14, Rgb(64, 64, 192), "channel 40 bar"},
                         });

    painter.Draw(0, 0, full, -1);
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 0);
}

TEST(FillBarGradient, ClipsToTheBitmapAndTakesCornersInEitherOrder) {
    ScanBitmap bitmap;
    bitmap.SetSize(8, 4);
    std::vector<std::uint32_t> row;
    const std::uint32_t Marker = 0xFF777777u;
    const auto fillMarker = [&] {
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 8; ++x) {
                bitmap.SetPixel(x, y, Marker);
            }
        }
    };

    // Wholly outside: nothing changes.
    for (const RECT outside :
         {RECT{-11, 0, -1, 3}, RECT{8, 0, 18, 3}, RECT{0, -5, 7, -1}, RECT{0, 4, 7, 9}}) {
        fillMarker();
        FillBarGradient(bitmap, outside, BarColour, row);
        EXPECT_EQ(InkIn(bitmap, 0, 0, 8, 4).pixels, 32);
        EXPECT_EQ(*bitmap.PixelPtr(0, 0), Marker);
    }

    // 11 pixels wide from x = −5: pixel x shows entry x + 5; rows above the
    // bitmap are dropped; the corners may come in any order.
    for (const RECT bar : {RECT{-5, -3, 5, 2}, RECT{5, 2, -5, -3}, RECT{5, -3, -5, 2}}) {
        fillMarker();
        FillBarGradient(bitmap, bar, BarColour, row);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 8; ++x) {
                const std::uint32_t expected = y <= 2 && x <= 5 ? Bar11[x + 5] : Marker;
                EXPECT_EQ(*bitmap.PixelPtr(x, y), expected) << x << "," << y;
            }
        }
    }

    // Off the right edge: pixel x shows entry x − 4.
    fillMarker();
    FillBarGradient(bitmap, RECT{4, 3, 14, 3}, BarColour, row);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(*bitmap.PixelPtr(x, 3), x >= 4 ? Bar11[x - 4] : Marker) << x;
    }
}

}  // namespace
}  // namespace tarnix
