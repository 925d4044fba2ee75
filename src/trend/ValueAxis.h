// The trend's temperature axis, in the unit shown: round ticks fitted to the
// readings shown, the row a reading lands on, and the tick labels. Works in
// thousandths of a degree, as the history keeps the readings, so that ticks
// and rows come out exact.
#pragma once

#include <string>

#include "history/History.h"

namespace tarnix {

// Ticks are at least this many pixels apart.
constexpr int MinValueTickSpacing = 30;

// The axis runs from low (bottom row) to high (top row), both multiples of step;
// the ticks are low, low + step, …, high.
struct ValueTicks {
    MilliDegrees low = 0;
    MilliDegrees high = 0;
    MilliDegrees step = 0;

    int Count() const { return (high - low) / step + 1; }
    MilliDegrees At(int index) const { return low + index * step; }

    friend bool operator==(const ValueTicks&, const ValueTicks&) = default;
};

// The lowest and highest reading shown; both NoMilliDegrees when there is none.
struct ValueRange {
    MilliDegrees low = NoMilliDegrees;
    MilliDegrees high = NoMilliDegrees;

    bool Empty() const { return low == NoMilliDegrees; }
    // Widens the range to take reading in; NoMilliDegrees changes nothing.
    void Take(MilliDegrees reading);
};

// The range an axis without readings shows: 0 … 100 degrees.
constexpr MilliDegrees DefaultAxisLow = 0;
constexpr MilliDegrees DefaultAxisHigh = 100'000;
// A flat line is shown this far above and below its reading: 1 degree.
constexpr MilliDegrees FlatLineMargin = 1'000;

// The finest step of 1, 2 or 5 × 10^k thousandths that spans range (or the
// defaults above) in no more intervals than plotHeight / MinValueTickSpacing
// (at least one), with the axis ends on the multiples of the step around it.
ValueTicks ChooseValueTicks(ValueRange range, int plotHeight);

// The row reading lands on in a plot of rows top … bottom − 1: ticks.high on
// top, ticks.low on bottom − 1, rounded to the nearest row; a reading outside
// the axis is held at its end.
int ValueRow(MilliDegrees reading, const ValueTicks& ticks, int top, int bottom);

// A tick's label with as many decimals as the step needs ("1300", "72.5",
// "-0.25"), with decimalSeparator before the decimals.
std::string ValueTickText(MilliDegrees value, MilliDegrees step, char decimalSeparator);

}  // namespace tarnix
