// The reading model every output shares: 120 thermocouple temperatures in °F,
// the NoReading marker and the 128 scan words of the board (Sensors.h converts
// one into the other).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tarnix {

constexpr int ChannelCount = 120;
constexpr int ScanWordCount = 128;

// A/D channel of the LM335 cold-junction sensor; words 9 … 15 are not read.
constexpr int CjcChannel = 8;

// Cold-junction temperature used when its word reads 0 or 65535 (open or shorted).
constexpr double FallbackColdJunctionF = 72.0;

// Plausible type K readings lie strictly between these; the table's pinned
// ends do not.
constexpr double LowestReadingF = -450.0;
constexpr double HighestReadingF = 2500.0;

using Readings = std::array<double, ChannelCount>;
using ScanWords = std::array<std::uint16_t, ScanWordCount>;

// The quiet NaN with bit pattern FFF8000000000000: a channel without a valid
// temperature.
extern const double NoReading;

// True exactly for the NoReading bit pattern; any other NaN is not the marker.
bool IsNoReading(double x);

// All 120 channels NoReading.
Readings NoReadings();

// The scan word a thermocouple channel reads: channels 0 … 7 sit on words
// 0 … 7, channels 8 … 119 on words 16 … 127 (8 … 15 hold the cold junction).
constexpr int ScanWordOfChannel(int channel) {
    return channel <= 7 ? channel : channel + 8;
}

// The name every output gives thermocouple channel n: "T0" … "T119" (the CSV
// header's columns, the DDE items of single readings).
std::string ChannelName(int channel);

}  // namespace tarnix
