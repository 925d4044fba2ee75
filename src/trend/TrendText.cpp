#include "trend/TrendText.h"

#include "measurement/MilliDegrees.h"
#include "recording/CsvText.h"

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
                               char decimalSeparator) {
    std::string text = "#" + std::to_string(channel);
    if (!name.empty()) {
        text += ' ';
        text += name;
        if (reading != NoMilliDegrees) {
            text += ':';
        }
    }
    if (reading != NoMilliDegrees) {
        text += ' ';
        text += DegreesText(reading, decimalSeparator);
    }
    return text;
}

std::string ReadoutText(LocalSeconds time, const std::vector<int>& channels,
                        const ChannelNames& names, const std::vector<MilliDegrees>& readings,
                        char decimalSeparator) {
    // The time as the hourly files show it.
    std::string text = CsvTimeText(ToLocalTime(time));
    for (std::size_t k = 0; k < channels.size(); ++k) {
        text += "  ";
        text += ChannelReadingText(channels[k], names[static_cast<std::size_t>(channels[k])],
                                   readings[k], decimalSeparator);
    }
    return text;
}

}  // namespace tarnix
