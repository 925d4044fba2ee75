// The text table the DDE item "Live" publishes: a header line and one line per
// channel, each ended by CR LF. The poll builds it in the same pass as the CSV
// row, so the pieces take the value texts the poll has already formatted.
#pragma once

#include <string>
#include <string_view>

#include "measurement/Readings.h"

namespace tarnix {

// A table holding just its header line "Ch", TAB, "°F" (degree sign 0xB0), CR LF,
// with room reserved for the channel lines to follow.
std::string StartDdeTable();

// Appends the line of one channel: its number in decimal, TAB, its value text
// (empty for a channel without a reading), CR LF.
void AppendDdeTableLine(std::string& table, int channel, std::string_view valueText);

}  // namespace tarnix
