// The thermocouples as the plant wired them: each channel's type and the
// calibration offset added to its temperature, and the conversion of one scan
// into readings with them.
#pragma once

#include <array>
#include <optional>

#include "measurement/MilliDegrees.h"
#include "measurement/Readings.h"
#include "measurement/ThermocoupleReference.h"

namespace tarnix {

struct ChannelSensor {
    // None: the channel is not read (the channel file names a type the
    // program does not know, and reading it as any other would be wrong).
    std::optional<ThermocoupleType> type = ThermocoupleType::K;
    // Added to the temperature, in thousandths of a °F.
    MilliDegrees offset = 0;

    friend bool operator==(const ChannelSensor&, const ChannelSensor&) = default;
};

// Every channel type K without an offset unless the channel file says.
using Sensors = std::array<ChannelSensor, ChannelCount>;

// The program without a channel file.
inline const Sensors TypeKSensors{};

// The largest offset a calibration can need, either way.
constexpr MilliDegrees LargestOffset = 100'000;

struct FahrenheitRange {
    double lowest = 0;
    double highest = 0;
};

// The temperatures a channel of the type reads, and its limits may lie in:
// type K's as it has always been (-450 to 2500 °F, the ends themselves no
// reading); NIST's inverse's for the others.
FahrenheitRange ReadingRange(ThermocoupleType type);

// Readings from one successful scan: the cold junction from word 8, each
// channel through its type's conversion (type K's table, NIST's functions for
// the others) with its offset added; channels beyond their type's range and
// channels not read are NoReading.
Readings ConvertScan(const ScanWords& words, const Sensors& sensors = {});

}  // namespace tarnix
