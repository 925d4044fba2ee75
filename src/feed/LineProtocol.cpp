#include "feed/LineProtocol.h"

namespace tarnix {

namespace {

bool NeedsEscape(char c) {
    return c == ',' || c == ' ' || c == '=';
}

}  // namespace

std::string EscapeTagValue(std::string_view value) {
    std::string escaped;
    escaped.reserve(value.size());
    for (const char c : value) {
        if (NeedsEscape(c)) {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

bool TagValueArrivesExactly(std::string_view value) {
    // The engine pairs backslashes up as it scans and then takes "\," "\ " and
    // "\=" for the characters alone: a run of backslashes before one of
    // those (or before the blank that ends the tag) must pair up whole, or
    // the last of them escapes what follows.
    std::size_t run = 0;
    for (const char c : value) {
        if (c == '\\') {
            ++run;
            continue;
        }
        if (NeedsEscape(c) && run % 2 == 1) {
            return false;
        }
        run = 0;
    }
    return run == 0;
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
