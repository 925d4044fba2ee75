#include "chart/HoverLine.h"

#include "measurement/ReadingText.h"

namespace tarnix {

std::string HoverLine(int index, const Readings& readings, char decimalSeparator,
                      const ChannelNames& names) {
    if (index < 0 || index >= ChannelCount) {
        return {};
    }
    const auto k = static_cast<std::size_t>(index);
    return ChannelReadingText(index, names[k], ToMilliDegrees(readings[k]), decimalSeparator,
                              AfterNumber::Colon);
}

}  // namespace tarnix
