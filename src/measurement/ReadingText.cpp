#include "measurement/ReadingText.h"

namespace tarnix {

namespace {

// The degree sign is the single byte 0xB0.
constexpr char DegreesF[] =
    "\xB0"
    "F";

}  // namespace

std::string DegreesText(MilliDegrees reading, char decimalSeparator) {
    return FormatMilliDegrees(reading, decimalSeparator) + DegreesF;
}

std::string ChannelReadingText(int channel, const std::string& name, MilliDegrees reading,
                               char decimalSeparator, AfterNumber afterNumber) {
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
        text += DegreesText(reading, decimalSeparator);
    }
    return text;
}

}  // namespace tarnix
