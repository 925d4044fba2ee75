// Points in the line protocol that time-series engines take over HTTP:
//   tarnix,station=Kiln\ 3 T0=71.327,T17=1296.731 1709805600000000000
// measurement "tarnix", the station as its one tag, a field T<n> for each
// channel with a reading (written exactly as the CSV row writes it, with a
// point), and the time in nanoseconds since 1970 UTC, which every engine
// takes without being told a precision.
#pragma once

#include <string>
#include <string_view>

#include "feed/FeedPoint.h"

namespace tarnix {

// The station's name as a tag value: commas, blanks and equals signs escaped
// with a backslash; other backslashes stay as they are, as the engines keep them.
std::string EscapeTagValue(std::string_view value);

// Whether the escaped value arrives as given: false for an odd run of
// backslashes before a comma, blank or equals sign, which no escaping carries
// through the engines' scanning, and for a backslash at the end, which they
// refuse.
bool TagValueArrivesExactly(std::string_view value);

// Appends the point's line, LF included; a point without a single reading
// has no line (the protocol wants a field) and appends nothing.
void AppendPointLine(std::string& body, std::string_view escapedStation, const FeedPoint& point);

}  // namespace tarnix
