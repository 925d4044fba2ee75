// Draws the 120 readings as the 3 × 40 bar chart into the off-screen
// ChartBitmap: grid lines, cell outlines, channel numbers, the hovered cell and
// the shaded bars.
#pragma once

#include <windows.h>

#include <bitset>
#include <cstdint>
#include <vector>

#include "chart/ScanBitmap.h"
#include "common/GdiOwners.h"
#include "measurement/Readings.h"

namespace tarnix {

class ChartPainter {
public:
    // Creates ChartBitmap with its font (Tahoma, colour $606060) and measures
    // FontRatio at 256 points.
    ChartPainter();
    ~ChartPainter();

    ChartPainter(const ChartPainter&) = delete;
    ChartPainter& operator=(const ChartPainter&) = delete;

    // Draws the chart for a paint area of width × height into ChartBitmap, which
    // then has exactly that size; hoverIndex is the highlighted channel or −1.
    // A channel in alarm is seen across a room, and not by its colour alone:
    // its bar is red and its cell has a thick red frame; without a reading
    // (a sensor alarm) the cell is hatched.
    void Draw(int width, int height, const Readings& readings, int hoverIndex,
              const std::bitset<ChannelCount>& inAlarm = {});

    ScanBitmap& ChartBitmap() { return chartBitmap_; }

    // 224 / the width in pixels of "200" at 256 points: the font size in points
    // per pixel of column width that makes "200" span about 7/8 of a column.
    float FontRatio() const { return fontRatio_; }

    // The font size the last Draw used, in points.
    int FontPoints() const { return fontPoints_; }

private:
    void SetFontPoints(int points);
    // The frame of a cell in alarm, hatched inside for one without a reading.
    void DrawAlarmFrame(int x, int hw, int y0, int y1, bool hatched);

    // The drawing objects come before the bitmap, whose device context holds
    // them selected: it goes first.
    Pen gridPen_;
    Pen outlinePen_;
    Pen hoverPen_;
    Pen alarmPen_;
    Brush alarmHatch_;
    Font font_;
    ScanBitmap chartBitmap_;
    int fontPoints_ = 0;
    float fontRatio_ = 0.0f;
    int sizedWidth_ = 0;  // the size ChartBitmap was last given
    int sizedHeight_ = 0;
    std::vector<std::uint32_t> rowBuffer_;
};

// A label for DrawCell meaning "no number".
constexpr int NoLabel = -1;

// Draws a cell's outline from (x − hw, y0) to (x + hw, y1), right and bottom
// edges one pixel inside as GDI rectangles go, in the current pen; then, unless
// label is NoLabel, the label's decimal number centred on x with its top at y0,
// in the current text colour.
void DrawCell(ScanBitmap& bitmap, int x, int hw, int label, int y0, int y1);

}  // namespace tarnix
