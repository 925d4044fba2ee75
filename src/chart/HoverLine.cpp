/*
 * Makes the hovered channel's line of text by putting its name and sensor type into one label and
 * handing that, with the reading, to ChannelReadingText.
 */
#include "chart/HoverLine.h"

#include "measurement/ReadingText.h"

namespace tarnix {

std::string HoverLine(int index, const Readings& readings, char decimalSeparator,
                      TemperatureUnit unit, const ChannelNames& names, const Sensors& sensors) {
    if (index < 0 || index >= ChannelCount) {
        return {};
    }
    const auto k = static_cast<std::size_t>(index);
    std::string label = names[k];
    if (const std::optional<ThermocoupleType> type = sensors[k].type;
        type && *type != ThermocoupleType::K) {
        // The space only separates the type from a name: "(S)" alone, but "Kiln top (S)".
        label += label.empty() ? "(" : " (";
        label += ThermocoupleLetter(*type);
        label += ')';
    }
    return ChannelReadingText(index, label, ToMilliDegrees(readings[k]), decimalSeparator, unit,
                              AfterNumber::Colon);
}

}  // namespace tarnix
