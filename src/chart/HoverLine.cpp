#include "chart/HoverLine.h"

#include "measurement/FormatReading.h"

namespace tarnix {

std::string HoverLine(int index, const Readings& readings, char decimalSeparator,
                      const ChannelNames& names) {
    if (index < 0 || index >= ChannelCount) {
        return {};
    }
    // Appended piece by piece: GCC 12 on i686 takes "#" + std::to_string(...)
    // for an overlapping copy and warns.
    std::string text(1, '#');
    text += std::to_string(index);
    const std::string& name = names[static_cast<std::size_t>(index)];
    if (!name.empty()) {
        text += ' ';
        text += name;
    }
    const double v = readings[static_cast<std::size_t>(index)];
    if (!IsNoReading(v)) {
        text += ": ";
        text += FormatReading(v, decimalSeparator);
        text +=
            "\xB0"
            "F";  // the degree sign, then F
    }
    return text;
}

}  // namespace tarnix
