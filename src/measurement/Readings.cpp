#include "measurement/Readings.h"

#include <bit>

namespace tarnix {

namespace {

constexpr std::uint64_t NoReadingBits = 0xFFF8000000000000ULL;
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

}  // namespace tarnix
