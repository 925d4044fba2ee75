#include "measurement/Sensors.h"

#include "measurement/LM335.h"
#include "measurement/Temperature.h"
#include "measurement/Thermocouple.h"
#include "measurement/TypeK.h"

namespace tarnix {

namespace {

constexpr std::uint16_t OpenWordLow = 0;
constexpr std::uint16_t OpenWordHigh = 65535;

bool IsRailWord(std::uint16_t w) {
    return w == OpenWordLow || w == OpenWordHigh;
}

}  // namespace

FahrenheitRange ReadingRange(ThermocoupleType type) {
    if (type == ThermocoupleType::K) {
        return {LowestReadingF, HighestReadingF};
    }
    const CelsiusRange range = InverseRange(type);
    return {CelsiusToFahrenheit(range.lowest), CelsiusToFahrenheit(range.highest)};
}

Readings ConvertScan(const ScanWords& words, const Sensors& sensors) {
    const std::uint16_t cjWord = words[CjcChannel];
    const double cjF =
        IsRailWord(cjWord) ? FallbackColdJunctionF : KelvinToFahrenheit(CountsToKelvin(cjWord));

    Readings readings = NoReadings();
    for (int c = 0; c < ChannelCount; ++c) {
        const std::uint16_t w = words[ScanWordOfChannel(c)];
        const ChannelSensor& sensor = sensors[static_cast<std::size_t>(c)];
        if (IsRailWord(w) || !sensor.type) {
            continue;  // open thermocouple, input beyond the range, or not read
        }
        const std::optional<double> t =
            ThermocoupleFahrenheit(*sensor.type, CountsToMillivolts(w), cjF);
        // Type K's table pins its ends, which are no reading; the comparison
        // is false for a NaN as well, which is then never stored.
        if (t && (*sensor.type != ThermocoupleType::K ||
                  (*t > LowestReadingF && *t < HighestReadingF))) {
            readings[static_cast<std::size_t>(c)] = *t + sensor.offset / 1000.0;
        }
    }
    return readings;
}

}  // namespace tarnix
