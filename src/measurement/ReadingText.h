// A reading as the windows show it: with its degree sign, and after its
// channel's number and name. The chart's hover line and the trend's legend and
// readout write them alike.
#pragma once

#include <string>

#include "measurement/MilliDegrees.h"

namespace tarnix {

// "1296.731°F" (degree sign 0xB0, the system's 8-bit text), the reading as
// FormatReading shows it with decimalSeparator.
std::string DegreesText(MilliDegrees reading, char decimalSeparator);

// How a reading stands after a channel's number alone: "#17 1296.731°F" in
// the trend, whose readout lists channels side by side; "#17: 1296.731°F" in
// the chart's hover line.
enum class AfterNumber { Space, Colon };

// "#17 Kiln 3 top: 1296.731°F", "#17 1296.731°F" or "#17: 1296.731°F" (see
// AfterNumber); the number, with the name where it has one, for
// NoMilliDegrees: "#17 Kiln 3 top", "#17".
std::string ChannelReadingText(int channel, const std::string& name, MilliDegrees reading,
                               char decimalSeparator, AfterNumber afterNumber = AfterNumber::Space);

}  // namespace tarnix
