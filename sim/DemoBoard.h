// What the demo board reads when no script pins a channel: an LM335 cold
// junction near 72 °F on channel 8, thermocouples at slowly drifting plant
// temperatures (furnaces, process lines, some near ambient), and a few open
// thermocouples that read 65535.
#pragma once

#include <cstdint>
#include <optional>

#include "measurement/ThermocoupleReference.h"

namespace tarnix::sim {

constexpr std::uint16_t OpenChannelWord = 65535;
// The A/D channel of the LM335 at the terminals.
constexpr int ColdJunctionChannel = 8;

// The cold-junction temperature in °F at a time in seconds since the board
// started.
double DemoColdJunctionF(double seconds);

// The thermocouple temperature in °F of A/D channel 0 … 7 or 16 … 127 at a time,
// or nothing when that thermocouple is open.
std::optional<double> DemoThermocoupleF(int channel, double seconds);

// The cold junction's temperature in °F that an LM335 word stands for.
double ColdJunctionOfWord(std::uint16_t word);

// The word a thermocouple of a type at fahrenheit gives with its cold junction
// at coldJunctionF; an open channel's word where NIST's function ends.
std::uint16_t ThermocoupleWord(ThermocoupleType type, double fahrenheit, double coldJunctionF);

// The word A/D channel 0 … 127 reads at a time in seconds.
std::uint16_t DemoWord(int channel, double seconds);

}  // namespace tarnix::sim
