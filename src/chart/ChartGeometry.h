// Where everything of the 3 × 40 bar chart sits in a paint area of a given size,
// and which channel lies under the pointer: plain arithmetic shared by the
// painting and the pointer handling.
#pragma once

namespace tarnix {

constexpr int ChartColumns = 40;
constexpr int ChartRows = 3;

// Space between the bar areas of two rows; a cell starts this far below the top
// of its row.
constexpr int RowGap = 8;
constexpr int CellMargin = 4;

// A bar spans the cell's whole height at this temperature (°F).
constexpr double FullScaleF = 2500.0;

// Rounds to the nearest integer, halves to the even neighbour (2.5 → 2,
// 3.5 → 4), whatever the processor's rounding mode. x must fit in an int.
int RoundHalfEven(double x);

// Column width a = max(5, W div 40).
int CellWidth(int paintWidth);

// Height of a row's bar area b = max(1, H div 3 − 8).
int BarArea(int paintHeight);

// Distance from one row of cells to the next.
constexpr int RowPitch(int barArea) {
    return barArea + RowGap;
}

constexpr int CellColumn(int channel) {
    return channel % ChartColumns;
}
constexpr int CellRow(int channel) {
    return channel / ChartColumns;
}

// Horizontal centre of a channel's cell.
int CellCentreX(int channel, int cellWidth);

// Top (y0) and bottom (y1 = y0 + b) of a channel's cell.
int CellTopY(int channel, int barArea);
int CellBottomY(int channel, int barArea);

// Half the width of a bar and of its outline: round(a / 4).
int BarHalfWidth(int cellWidth);

// y of the grid line through the middle of a row's bar area.
int GridLineY(int row, int barArea);

// Pixels per °F in a bar area of height b (b / 2500), worked out once per paint.
double BarScale(int barArea);

// How far above the cell bottom a bar of reading v reaches: round(v × scale)
// limited to 0 … b, so that a reading at or below 0 °F still shows one pixel row
// and one near 2500 °F fills the cell. A NaN counts as no height.
int BarRise(double reading, double scale, int barArea);

// The channel under the pointer at (x, y) in paint-area coordinates, or −1.
// The pointer must lie inside the main window's client size; the cells follow
// from the paint area's size.
int HitTest(int x, int y, int mainClientWidth, int mainClientHeight, int paintWidth,
            int paintHeight);

}  // namespace tarnix
