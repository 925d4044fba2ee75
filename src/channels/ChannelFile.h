// The plant's channel file, "Tarnix channels.csv" beside the hourly files, as
// a spreadsheet saves it: a header line, then one line per channel with its
// number (0 to 119), its name, its low and high alarm limits (either may be
// empty), its thermocouple's type (empty: K) and the calibration offset added
// to its temperature (empty: none). Comma or semicolon separated, fields
// quoted or not, the user's decimal symbol or a point, UTF-8 (with or without
// a byte-order mark) or the user's code page, blank lines anywhere, the
// columns in any order by their header words (in any case):
//   channel: "Channel", "Ch", "Number", "No"
//   name:    "Name"
//   low:     "Low", "Low limit", "Low alarm", "Min"
//   high:    "High", "High limit", "High alarm", "Max"
//   type:    "Type", "TC", "Thermocouple" (J, K, T, E, N, R, S or B)
//   offset:  "Offset", "Correction" (at most 100 °F either way)
// Limits and offsets are °F; "°C" or "(°C)" after the word makes the column
// °C ("°F" or "(°F)" is allowed), so that the file means the same whatever
// unit the windows show. A limit lies within its channel's type's range. Other
// columns are left alone. A quoted field may hold line breaks (RFC 4180); lines of separators
// alone are blank lines; a name's control characters become blanks. Tarnix
// only reads the file.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "measurement/MilliDegrees.h"
#include "measurement/Readings.h"
#include "measurement/Sensors.h"

namespace tarnix {

struct ChannelSetting {
    // As written, in the file's encoding (see ChannelFile::utf8).
    std::string name;
    std::optional<MilliDegrees> low;
    std::optional<MilliDegrees> high;

    friend bool operator==(const ChannelSetting&, const ChannelSetting&) = default;
};

// Each channel's setting, or none where the file gives it no limits.
using ChannelSettings = std::array<std::optional<ChannelSetting>, ChannelCount>;

struct ChannelFile {
    // Bad lines said one by one; the rest are counted in one more line.
    static constexpr std::size_t MostProblemLines = 10;

    // The good lines' settings, by channel; none for a channel the file does
    // not name or names only in bad lines.
    ChannelSettings channels;
    // Each channel's type and offset, as the good lines give them; a channel
    // whose bad line gives it a type other than K or an offset is not read
    // (no type) until the line is mended: a J thermocouple read as K would be
    // some 200 °F wrong.
    Sensors sensors;
    // The names are UTF-8 (else the user's code page).
    bool utf8 = false;
    // One event-log line per bad line (or a header that cannot be used), in
    // order: "Channel file "Tarnix channels.csv", line 7: …", for the first
    // ten of them, and then one line that counts the others: "Channel file
    // "Tarnix channels.csv": 4022 more bad lines not listed."
    std::vector<std::string> problems;
};

constexpr char ChannelFileName[] = "Tarnix channels.csv";

// Reads the file's bytes; listSeparator and decimalSymbol are the user's.
ChannelFile ReadChannelFile(std::string_view bytes, char listSeparator, char decimalSymbol);

}  // namespace tarnix
