// A reading as the texts show it, in thousandths of a degree Fahrenheit: the
// form the history keeps and the hourly files are read back into, with the one
// way such a reading is written and read as text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "measurement/Readings.h"

namespace tarnix {

// The CSV text without its decimal separator (1296.731 °F is 1296731).
using MilliDegrees = std::int32_t;

// A channel without a reading in that poll.
constexpr MilliDegrees NoMilliDegrees = INT32_MIN;

// The largest magnitude 3 bytes hold (8388.607 °F), far beyond any reading.
constexpr MilliDegrees MaxStoredMilliDegrees = (1 << 23) - 1;

using MilliReadings = std::array<MilliDegrees, ChannelCount>;

// The reading as FormatReading shows it, in thousandths; NoMilliDegrees for
// NoReading and for anything beyond MaxStoredMilliDegrees.
MilliDegrees ToMilliDegrees(double reading);

// The readings the thousandths stand for (NoReading for NoMilliDegrees),
// which FormatReading writes as FormatMilliDegrees writes the thousandths.
Readings ReadingsOf(const MilliReadings& thousandths);

// The very text FormatReading gives for the reading the thousandths came from:
// "1296.731" with decimalSeparator, empty for NoMilliDegrees.
std::string FormatMilliDegrees(MilliDegrees reading, char decimalSeparator);

// Degrees as a line of text names them, not a reading's column: "1.5",
// "-0.125", "2500", with a point and without the zeros after the last digit.
std::string ShortDegreesText(MilliDegrees degrees);

// Reads a reading written by FormatMilliDegrees from [p, end): an optional
// minus, up to seven digits and, after the decimal symbol ('.', or ',' where
// commaAllowed), one to three decimals, digit by digit so that the thousandths
// are exact. Returns where the text stops being such a reading, with reading
// set to it, or to NoMilliDegrees when there is none there.
const char* ReadMilliDegrees(const char* p, const char* end, bool commaAllowed,
                             MilliDegrees& reading);

}  // namespace tarnix
