// A reading as the windows show it: in the unit a person reads, with its
// degree sign, and after its channel's number and name. The chart's hover
// line, the trend's legend and readout and the event log's alarm lines write
// them alike. The files, DDE, Modbus and the historian keep °F whatever the
// unit shown.
#pragma once

#include <string>

#include "common/TemperatureUnit.h"
#include "measurement/MilliDegrees.h"

namespace tarnix {

// Thousandths of a °F as thousandths of the unit, rounded half away from
// zero; NoMilliDegrees stays.
MilliDegrees InUnit(MilliDegrees fahrenheit, TemperatureUnit unit);

// "°F" or "°C" (degree sign 0xB0, the system's 8-bit text).
const char* UnitText(TemperatureUnit unit);

// "1296.731°F" or "702.628°C", the reading in the unit as FormatReading shows
// it with decimalSeparator.
std::string DegreesText(MilliDegrees reading, char decimalSeparator, TemperatureUnit unit);

// How a reading stands after a channel's number alone: "#17 1296.731°F" in
// the trend, whose readout lists channels side by side; "#17: 1296.731°F" in
// the chart's hover line.
enum class AfterNumber { Space, Colon };

// "#17 Kiln 3 top: 1296.731°F", "#17 1296.731°F" or "#17: 1296.731°F" (see
// AfterNumber), the reading in the unit; the number, with the name where it
// has one, for NoMilliDegrees: "#17 Kiln 3 top", "#17".
std::string ChannelReadingText(int channel, const std::string& name, MilliDegrees reading,
                               char decimalSeparator, TemperatureUnit unit,
                               AfterNumber afterNumber = AfterNumber::Space);

}  // namespace tarnix
