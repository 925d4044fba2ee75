#include "publish/DdeTable.h"

#include <charconv>

namespace tarnix {

// A table as spreadsheets receive it (→ is TAB, every line ends in CR LF):
//   Ch→°F
//   0→71.327
//   1→
//   2→412.066
//   ...
//   119→70.958

namespace {

// The degree sign is the single byte 0xB0.
constexpr std::string_view HeaderLine =
    "Ch\t\xB0"
    "F\r\n";
constexpr std::string_view LineEnd = "\r\n";

// "119\t-450.000\r\n" is the longest likely line; reserving this much per
// channel keeps the table to a single allocation.
constexpr std::size_t ReservedBytesPerLine = 16;

}  // namespace

std::string StartDdeTable() {
    std::string table;
    table.reserve(HeaderLine.size() + ChannelCount * ReservedBytesPerLine);
    table.append(HeaderLine);
    return table;
}

void AppendDdeTableLine(std::string& table, int channel, std::string_view valueText) {
    char number[12];
    const char* end = std::to_chars(number, number + sizeof number, channel).ptr;
    table.append(number, static_cast<std::size_t>(end - number));
    table += '\t';
    table.append(valueText);
    table.append(LineEnd);
}

}  // namespace tarnix
