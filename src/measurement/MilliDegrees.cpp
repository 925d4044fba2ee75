#include "measurement/MilliDegrees.h"

#include <cmath>

#include "measurement/FormatReading.h"

namespace tarnix {

namespace {

// More integer digits than any stored reading has; longer texts are not read.
constexpr int MaxIntegerDigits = 7;
// FormatThousandths writes exactly this many.
constexpr int Decimals = 3;

int DigitAt(const char* p) {
    return *p >= '0' && *p <= '9' ? *p - '0' : -1;
}

}  // namespace

Readings ReadingsOf(const MilliReadings& thousandths) {
    Readings readings = NoReadings();
    for (std::size_t k = 0; k < readings.size(); ++k) {
        if (thousandths[k] != NoMilliDegrees) {
            readings[k] = thousandths[k] / 1000.0;
        }
    }
    return readings;
}

MilliDegrees ToMilliDegrees(double reading) {
    // Tested before rounding: far beyond the stored range, and NoReading,
    // NaN and the infinities, all fail it.
    if (!(std::fabs(reading) < 1e7)) {
        return NoMilliDegrees;
    }
    const std::int64_t thousandths = ShownThousandths(reading);
    if (thousandths < -MaxStoredMilliDegrees || thousandths > MaxStoredMilliDegrees) {
        return NoMilliDegrees;
    }
    return static_cast<MilliDegrees>(thousandths);
}

std::string FormatMilliDegrees(MilliDegrees reading, char decimalSeparator) {
    return reading == NoMilliDegrees ? std::string() : FormatThousandths(reading, decimalSeparator);
}

std::string ShortDegreesText(MilliDegrees degrees) {
    std::string text = FormatThousandths(degrees, '.');
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

const char* ReadMilliDegrees(const char* p, const char* end, bool commaAllowed,
                             MilliDegrees& reading) {
    reading = NoMilliDegrees;
    const bool negative = p < end && *p == '-';
    p += negative ? 1 : 0;
    std::int64_t value = 0;
    int digits = 0;
    for (; p < end && DigitAt(p) >= 0; ++p, ++digits) {
        if (digits == MaxIntegerDigits) {
            return p;  // too long to be a reading
        }
        value = value * 10 + DigitAt(p);
    }
    if (digits == 0) {
        return p;
    }
    int decimals = 0;
    if (p < end && (*p == '.' || (commaAllowed && *p == ','))) {
        for (++p; p < end && DigitAt(p) >= 0 && decimals < Decimals; ++p, ++decimals) {
            value = value * 10 + DigitAt(p);
        }
        if (decimals == 0) {
            return p;
        }
    }
    for (; decimals < Decimals; ++decimals) {
        value *= 10;
    }
    if (value <= MaxStoredMilliDegrees) {
        reading = static_cast<MilliDegrees>(negative ? -value : value);
    }
    return p;
}

}  // namespace tarnix
