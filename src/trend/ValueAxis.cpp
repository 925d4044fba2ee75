/*
 * Fits the temperature axis to the readings and places values on it. A ValueRange gathers the
 * lowest and highest reading, ChooseValueTicks rounds them outwards to multiples of a step, and
 * ValueRow and ValueTickText turn values on that axis into rows and labels. The arithmetic is in
 * 64-bit integers, so the products in it have room and no fraction is lost.
 */
#include "trend/ValueAxis.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace tarnix {

namespace {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    // C++ division truncates towards zero, so a negative inexact quotient is lowered by one: -7 /
    // 5 gives -1, the floor is -2.
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    return -FloorDiv(-a, b);
}

}  // namespace

void ValueRange::Take(MilliDegrees reading) {
    if (reading == NoMilliDegrees) {
        return;
    }
    if (Empty()) {
        low = high = reading;
    } else {
        low = std::min(low, reading);
        high = std::max(high, reading);
    }
}

ValueTicks ChooseValueTicks(ValueRange range, int plotHeight) {
    std::int64_t low = DefaultAxisLow;
    std::int64_t high = DefaultAxisHigh;
    if (!range.Empty()) {
        low = range.low;
        high = range.high;
        // Without the margin a flat line could give an axis of zero height, by which ValueRow
        // would divide.
        if (low == high) {
            low -= FlatLineMargin;
            high += FlatLineMargin;
        }
    }
    const std::int64_t maxIntervals = std::max(1, plotHeight / MinValueTickSpacing);
    // 1, 2, 5, 10, 20, 50, … thousandths; the readings' whole range fits in
    // one interval of 10^7 at the latest.
    static constexpr int Mantissas[] = {1, 2, 5};
    for (std::int64_t decade = 1;; decade *= 10) {
        for (const int mantissa : Mantissas) {
            const std::int64_t step = mantissa * decade;
            // For 71'327 to 1'296'731 and at most 10 intervals, step 100'000 needs 13 and is
            // passed over; 200'000 needs 7, so the axis runs from 0 to 1'400'000.
            const std::int64_t first = FloorDiv(low, step);
            const std::int64_t last = CeilDiv(high, step);
            if (last - first <= maxIntervals) {
                return ValueTicks{static_cast<MilliDegrees>(first * step),
                                  static_cast<MilliDegrees>(last * step),
                                  static_cast<MilliDegrees>(step)};
            }
        }
    }
}

int ValueRow(MilliDegrees reading, const ValueTicks& ticks, int top, int bottom) {
    const std::int64_t value = std::clamp(reading, ticks.low, ticks.high);
    const std::int64_t rows = std::max(0, bottom - 1 - top);
    const std::int64_t span = std::int64_t{ticks.high} - ticks.low;
    // Round half up, on a numerator that is never negative.
    const std::int64_t below = (2 * (ticks.high - value) * rows + span) / (2 * span);
    return top + static_cast<int>(below);
}

std::string ValueTickText(MilliDegrees value, MilliDegrees step, char decimalSeparator) {
    int decimals = 3;
    // Each trailing zero of the step saves a decimal: 500 leaves one, 2'000 none.
    for (MilliDegrees unit = 10; decimals > 0 && step % unit == 0; unit *= 10) {
        --decimals;
    }
    // The sign is written separately, because -250 / 1000 is 0 and would lose it.
    const std::int64_t magnitude = std::llabs(std::int64_t{value});
    std::string text = value < 0 ? "-" : "";
    text += std::to_string(magnitude / 1000);
    if (decimals > 0) {
        // Adding 1000 and dropping the first digit keeps leading zeros: 50 becomes "1050", then
        // "050".
        std::string fraction = std::to_string(1000 + magnitude % 1000).substr(1);
        text += decimalSeparator;
        text += fraction.substr(0, static_cast<std::size_t>(decimals));
    }
    return text;
}

}  // namespace tarnix
