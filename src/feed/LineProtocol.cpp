#include "feed/LineProtocol.h"

namespace tarnix {

std::string EscapeTagValue(std::string_view value) {
    std::string escaped;
    escaped.reserve(value.size());
    for (std::size_t k = 0; k < value.size(); ++k) {
        const char c = value[k];
        if (c == ',' || c == ' ' || c == '=') {
            escaped += '\\';
        } else if (c == '\\' &&
                   (k + 1 == value.size() || value[k + 1] == ',' || value[k + 1] == ' ' ||
                    value[k + 1] == '=' || value[k + 1] == '\\')) {
            // A backslash the engine would take for an escape, or one that
            // ends the value and would escape the blank after it.
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

void AppendPointLine(std::string& body, std::string_view escapedStation, const FeedPoint& point) {
    const std::size_t start = body.size();
    body += "tarnix,station=";
    body += escapedStation;
    char separator = ' ';
    for (int channel = 0; channel < ChannelCount; ++channel) {
        const MilliDegrees reading = point.thousandths[static_cast<std::size_t>(channel)];
        if (reading == NoMilliDegrees) {
            continue;
        }
        body += separator;
        body += 'T';
        body += std::to_string(channel);
        body += '=';
        body += FormatMilliDegrees(reading, '.');
        separator = ',';
    }
    if (separator == ' ') {
        body.resize(start);
        return;
    }
    body += ' ';
    body += std::to_string(point.utcSeconds);
    body += "000000000\n";
}

}  // namespace tarnix
