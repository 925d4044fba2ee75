/*
 * Compares two sets of channel sensors index by index and words one event line for each channel
 * that differs and has a type.
 */
#include "channels/SensorLines.h"

#include "measurement/MilliDegrees.h"

namespace tarnix {

namespace {

// "+1.5", "-0.125", "0".
std::string OffsetText(MilliDegrees offset) {
    return (offset > 0 ? "+" : "") + ShortDegreesText(offset);
}

}  // namespace

std::vector<std::string> SensorLines(const Sensors& before, const Sensors& now,
                                     const ChannelNames& names) {
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < now.size(); ++k) {
        const ChannelSensor& sensor = now[k];
        // An unread channel has no type, so this test also guards the dereference of sensor.type
        // below.
        if (sensor == before[k] || !sensor.type) {
            continue;
        }
        const std::string name = names[k].empty() ? "" : " " + names[k];
        // The degree sign is a literal of its own because F is a hex digit and would join the \xB0
        // escape.
        lines.push_back("Channel " + std::to_string(k) + name + ": type " +
                        ThermocoupleLetter(*sensor.type) + ", offset " + OffsetText(sensor.offset) +
                        "\xB0" + "F from now on.");
    }
    return lines;
}

}  // namespace tarnix
