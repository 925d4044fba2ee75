// The texts the trend shows: a channel's legend entry and the readout of the
// poll under the pointer.
#pragma once

#include <string>
#include <vector>

#include "history/History.h"
#include "measurement/ChannelNames.h"

namespace tarnix {

// "1296.731°F" (degree sign 0xB0, the system's 8-bit text), the reading as
// FormatReading shows it with decimalSeparator.
std::string DegreesText(MilliDegrees reading, char decimalSeparator);

// "#17 1296.731°F" (degree sign 0xB0, the system's 8-bit text), or "#17" for
// NoMilliDegrees; the reading as FormatReading shows it with decimalSeparator.
// A channel with a name has it after its number: "#17 Kiln 3 top: 1296.731°F".
std::string ChannelReadingText(int channel, const std::string& name, MilliDegrees reading,
                               char decimalSeparator);

// "09:15:02  #17 1296.731°F  #18 71.327°F": the poll's time, then each channel
// (with its name) and its reading at that poll (readings[k] for channels[k]),
// two spaces apart.
std::string ReadoutText(LocalSeconds time, const std::vector<int>& channels,
                        const ChannelNames& names, const std::vector<MilliDegrees>& readings,
                        char decimalSeparator);

// What an empty plot says instead of a line.
constexpr char NoChannelsHint[] = "Click a channel's bar in the main window to see its trend.";
constexpr char NoReadingsHint[] = "No readings in this span.";

}  // namespace tarnix
