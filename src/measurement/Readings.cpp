#include "measurement/Readings.h"

#include <bit>

#include "measurement/LM335.h"
#include "measurement/Temperature.h"
#include "measurement/TypeK.h"

namespace tarnix {

namespace {

constexpr std::uint64_t NoReadingBits = 0xFFF8000000000000ULL;
constexpr std::uint16_t OpenWordLow = 0;
constexpr std::uint16_t OpenWordHigh = 65535;

bool IsRailWord(std::uint16_t w) {
    return w == OpenWordLow || w == OpenWordHigh;
}

}  // namespace

const double NoReading = std::bit_cast<double>(NoReadingBits);

bool IsNoReading(double x) {
    return std::bit_cast<std::uint64_t>(x) == NoReadingBits;
}

std::string ChannelName(int channel) {
    std::string name = "T";
    name += std::to_string(channel);
    return name;
}

Readings NoReadings() {
    Readings r;
    r.fill(NoReading);
    return r;
}

Readings ConvertScan(const ScanWords& words) {
    const std::uint16_t cjWord = words[CjcChannel];
    const double cjF =
        IsRailWord(cjWord) ? FallbackColdJunctionF : KelvinToFahrenheit(CountsToKelvin(cjWord));
    const double cj = FahrenheitToMillivolts(cjF);

    Readings readings = NoReadings();
    for (int c = 0; c < ChannelCount; ++c) {
        const std::uint16_t w = words[ScanWordOfChannel(c)];
        if (IsRailWord(w)) {
            continue;  // open thermocouple or input beyond the range
        }
        const double t = MillivoltsToFahrenheit(CountsToMillivolts(w) + cj);
        // The comparison is false for a NaN as well, which is then never stored.
        if (t > LowestReadingF && t < HighestReadingF) {
            readings[c] = t;
        }
    }
    return readings;
}

}  // namespace tarnix
