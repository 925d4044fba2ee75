/*
 * Builds the text of CSV files piece by piece: names from local times, a header from channel
 * numbers, and data lines that grow in a string the caller owns. A row passes through StartCsvRow,
 * AddCsvField and EndCsvRow in that order, with no check that the order was kept. Nothing here
 * touches a file; LineEndAfter only tells a writer which bytes to put first.
 */
#include "recording/CsvText.h"

#include <cstdio>

namespace tarnix {

namespace {

// The time and 120 values of up to about nine bytes each.
constexpr std::size_t TypicalRowBytes = 1280;

std::string BuildHeader() {
    int channels[ChannelCount];
    for (int n = 0; n < ChannelCount; ++n) {
        channels[n] = n;
    }
    return CsvHeaderOf(channels);
}

bool NeedsQuotes(std::string_view text) {
    return text.find_first_of(",\"\r\n") != std::string_view::npos;
}

void AppendTwoDigits(std::string& text, int value) {
    // The remainder keeps the result to two digits: 7 gives "07" and 123 gives "23". A negative
    // value would not give digits.
    text += static_cast<char>('0' + value / 10 % 10);
    text += static_cast<char>('0' + value % 10);
}

}  // namespace

std::string LogFileName(const LocalTime& now) {
    char name[64];
    std::snprintf(name, sizeof name, "Tarnix TC %.4d.%.2d.%.2d %.2d.csv", now.year, now.month,
                  now.day, now.hour);
    return name;
}

std::string CsvHeaderOf(std::span<const int> channels) {
    std::string header = "\"Time\"";
    for (int n : channels) {
        header += ",\"" + ChannelName(n) + "\"";
    }
    header += "\r\n";
    return header;
}

const std::string& CsvHeader() {
    // Built on the first call and kept for the life of the program, so the reference returned
    // stays valid.
    static const std::string header = BuildHeader();
    return header;
}

std::string CsvTimeText(const LocalTime& now) {
    std::string time;
    AppendTwoDigits(time, now.hour);
    time += ':';
    AppendTwoDigits(time, now.minute);
    time += ':';
    AppendTwoDigits(time, now.second);
    return time;
}

std::string CsvDateTimeText(const LocalTime& time) {
    char date[16];
    std::snprintf(date, sizeof date, "%.4d-%.2d-%.2d ", time.year, time.month, time.day);
    return date + CsvTimeText(time);
}

void StartCsvRow(std::string& row, const LocalTime& now) {
    row.clear();
    // Has an effect only while the row's capacity is smaller than this, so a row reused from poll
    // to poll is not allocated again.
    row.reserve(TypicalRowBytes);
    row += CsvTimeText(now);
}

void AddCsvField(std::string& row, std::string_view valueText) {
    // The comma comes before the field, which is why the time must already be in the row and why
    // an empty value still takes its place: "09:00:04" followed by two empty fields gives
    // "09:00:04,,".
    row += ',';
    if (!NeedsQuotes(valueText)) {
        row += valueText;
        return;
    }
    row += '"';
    for (char c : valueText) {
        // The text 5" pipe is written as "5"" pipe", which a CSV reader turns back into the
        // original.
        if (c == '"') {
            row += '"';
        }
        row += c;
    }
    row += '"';
}

std::string FormulaSafe(std::string_view text) {
    // The emptiness test must come first, since front() may not be called on an empty view.
    if (!text.empty() &&
        std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
        return "'" + std::string(text);
    }
    return std::string(text);
}

void EndCsvRow(std::string& row) {
    row += "\r\n";
}

std::string_view LineEndAfter(char lastByte) {
    switch (lastByte) {
        case '\n':
            return "";
        case '\r':
            return "\n";
        default:
            return "\r\n";
    }
}

}  // namespace tarnix
