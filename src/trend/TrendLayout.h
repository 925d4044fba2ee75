// Where the parts of the trend lie in its paint area: the legend lines on top,
// the temperature labels left of the plot, the clock times below it and the readout line
// at the bottom. The painter measures the texts; this places them.
#pragma once

#include <vector>

namespace tarnix {

// A rectangle as GDI takes it: right and bottom just outside.
struct TrendBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const TrendBox&, const TrendBox&) = default;
};

// Space around the whole drawing, and between a label and the plot's frame.
constexpr int TrendMargin = 6;
constexpr int LabelGap = 4;

struct TrendLayout {
    TrendBox plot;  // the columns and rows the lines are drawn in; the frame lies outside
    int legendTop = 0;
    int timeLabelTop = 0;
    int readoutTop = 0;
};

// The layout for a paint area of width × height, text lineHeight pixels high,
// temperature labels up to valueLabelWidth and clock labels timeLabelWidth pixels wide,
// and a legend of legendLines lines. The plot keeps at least one column and
// one row however small the area.
TrendLayout LayOutTrend(int width, int height, int lineHeight, int valueLabelWidth,
                        int timeLabelWidth, int legendLines = 1);

// Where a legend entry goes: its left edge and its line (0 the top one).
struct LegendPlace {
    int x = 0;
    int line = 0;
    friend bool operator==(const LegendPlace&, const LegendPlace&) = default;
};

// The entries of the given widths side by side from left, space apart, each on
// a new line where it would pass right: no channel of a narrow window's legend
// is cut off. An entry wider than the whole line starts one of its own.
std::vector<LegendPlace> FlowLegend(const std::vector<int>& widths, int left, int right, int space);

}  // namespace tarnix
