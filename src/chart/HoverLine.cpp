#include "chart/HoverLine.h"

#include "measurement/FormatReading.h"

namespace tarnix {

std::string HoverLine(int index, const Readings& readings) {
    if (index < 0 || index >= ChannelCount) {
        return {};
    }
    std::string text = "#" + std::to_string(index);
    const double v = readings[static_cast<std::size_t>(index)];
    if (!IsNoReading(v)) {
        text += ": " + FormatReading(v) +
                "\xB0"
                "F";
    }
    return text;
}

}  // namespace tarnix
