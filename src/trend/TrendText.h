// The texts the trend shows: a channel's legend entry and the readout of the
// poll under the pointer.
#pragma once

#include <string>
#include <vector>

#include "history/History.h"
#include "measurement/ChannelNames.h"
#include "measurement/ReadingText.h"

namespace tarnix {

// "09:15:02  #17 1296.731°F  #18 71.327°F": the poll's time, then each channel
// (with its name) and its reading at that poll (readings[k] for channels[k]),
// two spaces apart.
std::string ReadoutText(LocalSeconds time, const std::vector<int>& channels,
                        const ChannelNames& names, const std::vector<MilliDegrees>& readings,
                        char decimalSeparator, TemperatureUnit unit);

// What an empty plot says instead of a line.
constexpr char NoChannelsHint[] = "Click a channel's bar in the main window to see its trend.";
constexpr char NoReadingsHint[] = "No readings in this span.";

}  // namespace tarnix
