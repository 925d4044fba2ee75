#include "measurement/FormatReading.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "measurement/Readings.h"

namespace tarnix {

namespace {

constexpr int SignificantDigits = 15;
constexpr int Decimals = 3;

// |x| in thousandths, rounded as the readings are shown. Working on the decimal
// digits of the 15-significant-digit form makes the half-way test exact: 1.0005,
// stored just below 1.0005, is 1.00050000000000 there and rounds up to 1.001,
// where rounding the binary value directly would give 1.000.
std::uint64_t RoundedThousandths(double magnitude) {
    char text[32];
    const std::to_chars_result end = std::to_chars(
        text, text + sizeof text, magnitude, std::chars_format::scientific, SignificantDigits - 1);
    *end.ptr = '\0';
    // text is "d.dddddddddddddde±XX".
    char digits[SignificantDigits];
    digits[0] = text[0];
    for (int k = 1; k < SignificantDigits; ++k) {
        digits[k] = text[k + 1];
    }
    const int exponent = std::atoi(text + SignificantDigits + 2);

    // How many leading digits lie at or above the thousandths place.
    const int kept = exponent + 1 + Decimals;
    if (kept < 0) {
        return 0;
    }
    std::uint64_t units = 0;
    for (int k = 0; k < kept; ++k) {
        units = units * 10 + (k < SignificantDigits ? digits[k] - '0' : 0);
    }
    if (kept < SignificantDigits && digits[kept] >= '5') {
        ++units;
    }
    return units;
}

}  // namespace

std::int64_t ShownThousandths(double x) {
    const auto units = static_cast<std::int64_t>(RoundedThousandths(std::fabs(x)));
    return x < 0 ? -units : units;
}

std::string FormatReading(double x, char decimalSeparator) {
    if (IsNoReading(x)) {
        return {};
    }
    if (std::isnan(x)) {
        return "NAN";
    }
    // From 10^15 on the thousandths no longer fit the digit arithmetic; no
    // reading comes near, so such values are shown in plain fixed point.
    if (std::isinf(x) || std::fabs(x) >= 1e15) {
        if (std::isinf(x)) {
            return x < 0 ? "-INF" : "INF";
        }
        char text[400];
        std::snprintf(text, sizeof text, "%.3f", x);
        std::string s = text;
        s[s.size() - 4] = decimalSeparator;
        return s;
    }
    return FormatThousandths(ShownThousandths(x), decimalSeparator);
}

std::string FormatThousandths(std::int64_t thousandths, char decimalSeparator) {
    const auto units = static_cast<std::uint64_t>(thousandths < 0 ? -thousandths : thousandths);
    std::string text;
    if (thousandths < 0) {
        text += '-';
    }
    char integerPart[24];
    char* integerEnd =
        std::to_chars(integerPart, integerPart + sizeof integerPart, units / 1000).ptr;
    text.append(integerPart, static_cast<std::size_t>(integerEnd - integerPart));
    const unsigned fraction = static_cast<unsigned>(units % 1000);
    text += decimalSeparator;
    text += static_cast<char>('0' + fraction / 100);
    text += static_cast<char>('0' + fraction / 10 % 10);
    text += static_cast<char>('0' + fraction % 10);
    return text;
}

}  // namespace tarnix
