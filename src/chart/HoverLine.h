// The text of the hover line under the chart for the channel under the pointer.
#pragma once

#include <string>

#include "measurement/ChannelNames.h"
#include "measurement/Readings.h"

namespace tarnix {

// Empty for no channel (index −1); "#17" for a channel without a reading;
// "#17: 71.327°F" otherwise, the degree sign being the byte 0xB0, the reading
// written with decimalSeparator. A channel with a name has it after its
// number: "#17 Quench inlet: 71.327°F".
std::string HoverLine(int index, const Readings& readings, char decimalSeparator,
                      const ChannelNames& names);

}  // namespace tarnix
