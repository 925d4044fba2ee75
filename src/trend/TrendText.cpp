/*
 * Appends to a single string, first the time and then one entry per channel in the order the
 * caller gives.
 */
#include "trend/TrendText.h"

#include "measurement/MilliDegrees.h"
#include "recording/CsvText.h"

namespace tarnix {

std::string ReadoutText(LocalSeconds time, const std::vector<int>& channels,
                        const ChannelNames& names, const std::vector<MilliDegrees>& readings,
                        char decimalSeparator, TemperatureUnit unit) {
    // The time as the hourly files show it.
    std::string text = CsvTimeText(ToLocalTime(time));
    // names is indexed by channel number but readings by position k, so readings needs an entry
    // for each of channels.
    for (std::size_t k = 0; k < channels.size(); ++k) {
        text += "  ";
        text += ChannelReadingText(channels[k], names[static_cast<std::size_t>(channels[k])],
                                   readings[k], decimalSeparator, unit);
    }
    return text;
}

}  // namespace tarnix
