// The event record's lines of the channels' calibration, so that it shows
// which type and offset every row was taken with: at start-up one line for
// each channel that is not type K without an offset, and later one for each
// channel whose type or offset changed:
//   "Channel 17 Kiln top: type S, offset +1.5°F from now on."
// A channel that is not read (a bad line) has none: the bad line says so.
#pragma once

#include <string>
#include <vector>

#include "measurement/ChannelNames.h"
#include "measurement/Sensors.h"

namespace tarnix {

// The lines for going from before to now; at start-up before is the
// default (every channel type K without an offset). The names are the
// program's 8-bit text, as the line's degree sign.
std::vector<std::string> SensorLines(const Sensors& before, const Sensors& now,
                                     const ChannelNames& names);

}  // namespace tarnix
