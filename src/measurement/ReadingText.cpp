#include "measurement/ReadingText.h"

namespace tarnix {

namespace {

// The degree sign is the single byte 0xB0.
constexpr char DegreesF[] =
    "\xB0"
    "F";
constexpr char DegreesC[] =
    "\xB0"
    "C";

}  // namespace

MilliDegrees InUnit(MilliDegrees fahrenheit, TemperatureUnit unit) {
    if (unit == TemperatureUnit::Fahrenheit || fahrenheit == NoMilliDegrees) {
        return fahrenheit;
    }
    // (F - 32) × 5 / 9, exactly, then rounded.
    const std::int64_t ninths = (static_cast<std::int64_t>(fahrenheit) - 32'000) * 5;
    return static_cast<MilliDegrees>(ninths >= 0 ? (ninths + 4) / 9 : -((-ninths + 4) / 9));
}

const char* UnitText(TemperatureUnit unit) {
    return unit == TemperatureUnit::Celsius ? DegreesC : DegreesF;
}

std::string DegreesText(MilliDegrees reading, char decimalSeparator, TemperatureUnit unit) {
    return FormatMilliDegrees(InUnit(reading, unit), decimalSeparator) + UnitText(unit);
}

std::string ChannelReadingText(int channel, const std::string& name, MilliDegrees reading,
                               char decimalSeparator, TemperatureUnit unit,
                               AfterNumber afterNumber) {
    // Appended piece by piece: GCC 12 on i686 takes "#" + std::to_string(...)
    // for an overlapping copy and warns.
    std::string text(1, '#');
    text += std::to_string(channel);
    if (!name.empty()) {
        text += ' ';
        text += name;
    }
    if (reading != NoMilliDegrees) {
        if (!name.empty() || afterNumber == AfterNumber::Colon) {
            text += ':';
        }
        text += ' ';
        text += DegreesText(reading, decimalSeparator, unit);
    }
    return text;
}

}  // namespace tarnix
