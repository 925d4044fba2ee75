// The text of the hover line under the chart for the channel under the pointer.
#pragma once

#include <string>

#include "measurement/ChannelNames.h"
#include "measurement/ReadingText.h"
#include "measurement/Readings.h"
#include "measurement/Sensors.h"

namespace tarnix {

// Empty for no channel (index −1); "#17" for a channel without a reading;
// "#17: 71.327°F" otherwise, the degree sign being the byte 0xB0, the reading
// in the unit written with decimalSeparator. A channel with a name has it
// after its number, and a thermocouple other than type K its type after
// that: "#17 Quench inlet: 71.327°F", "#17 Kiln top (S): 2412.338°F".
std::string HoverLine(int index, const Readings& readings, char decimalSeparator,
                      TemperatureUnit unit, const ChannelNames& names, const Sensors& sensors);

}  // namespace tarnix
