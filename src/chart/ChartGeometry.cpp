/*
 * Turns a paint area's size into cell positions, and a pointer position back into a channel.
 * CellWidth and BarArea come first, and the places of cells, grid lines and bars follow from their
 * results, so drawing and hit testing agree as long as both start from the same size. Nothing here
 * keeps state.
 */
#include "chart/ChartGeometry.h"

#include <algorithm>
#include <cmath>

#include "measurement/Readings.h"

namespace tarnix {

static_assert(ChartRows * ChartColumns == ChannelCount, "one cell per channel");

int RoundHalfEven(double x) {
    double whole = std::floor(x);
    const double fraction = x - whole;  // exact: whole and x share their exponent range
    // Compares with != 0 because fmod keeps the sign: −2.5 has whole −3 and remainder −1, and goes
    // up to −2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) {
        whole += 1.0;
    }
    return static_cast<int>(whole);
}

int CellWidth(int paintWidth) {
    return std::max(5, paintWidth / ChartColumns);
}

int BarArea(int paintHeight) {
    return std::max(1, paintHeight / ChartRows - RowGap);
}

int CellCentreX(int channel, int cellWidth) {
    return cellWidth * CellColumn(channel) + cellWidth / 2;
}

int CellTopY(int channel, int barArea) {
    return RowPitch(barArea) * CellRow(channel) + CellMargin;
}

int CellBottomY(int channel, int barArea) {
    return CellTopY(channel, barArea) + barArea;
}

int BarHalfWidth(int cellWidth) {
    return RoundHalfEven(cellWidth / 4.0);
}

int GridLineY(int row, int barArea) {
    return RowPitch(barArea) * row + CellMargin + barArea / 2;
}

double BarScale(int barArea) {
    return barArea * 0.0004;
}

int BarRise(double reading, double scale, int barArea) {
    double h = reading * scale;
    // Written so that a NaN falls through both limits to 0.
    h = h > barArea ? barArea : h;
    h = h > 0.0 ? h : 0.0;
    return RoundHalfEven(h);
}

int HitTest(int x, int y, int mainClientWidth, int mainClientHeight, int paintWidth,
            int paintHeight) {
    // Negative positions must go first: division truncates towards zero, so x = −3 would land in
    // column 0.
    if (x < 0 || y < 0 || x >= mainClientWidth || y >= mainClientHeight) {
        return -1;
    }
    const int column = x / CellWidth(paintWidth);
    const int row = y / RowPitch(BarArea(paintHeight));
    // The cells can end short of the edge: a width of 1010 gives 25-pixel columns, so x = 1005
    // yields column 40.
    if (column >= ChartColumns || row >= ChartRows) {
        return -1;
    }
    return row * ChartColumns + column;
}

}  // namespace tarnix
