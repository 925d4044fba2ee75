#include "history/HourFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "recording/CsvText.h"

namespace tarnix {

namespace {

// More integer digits than any stored reading has; longer texts are not read.
constexpr int MaxIntegerDigits = 7;
constexpr int MaxDecimals = 3;

// A data line is the time and one field per channel.
constexpr int FieldsPerRow = ChannelCount;

// A data line of 120 readings of about eight bytes; for the first guess of
// how many rows a file holds.
constexpr std::size_t TypicalRowBytes = 1000;

constexpr std::size_t ReadChunkBytes = std::size_t{1} << 20;

struct Row {
    LocalSeconds time;
    MilliReadings readings;
};

int DigitAt(const char* p) {
    return *p >= '0' && *p <= '9' ? *p - '0' : -1;
}

// The seconds into the day of a row's "hh:mm:ss", which must fill [p, end);
// -1 when it is anything else (a header line, a line cut in its time).
LocalSeconds TimeOfDay(const char* p, const char* end) {
    if (end - p != 8 || p[2] != ':' || p[5] != ':') {
        return -1;
    }
    int parts[3];
    for (int k = 0; k < 3; ++k) {
        const int tens = DigitAt(p + 3 * k);
        const int units = DigitAt(p + 3 * k + 1);
        if (tens < 0 || units < 0) {
            return -1;
        }
        parts[k] = tens * 10 + units;
    }
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) {
        return -1;
    }
    return parts[0] * SecondsPerHour + parts[1] * 60 + parts[2];
}

// The reading a field's text [p, end) shows, quotes removed: an optional minus,
// up to seven digits and, after the decimal symbol, one to three decimals, read
// digit by digit so that the thousandths are exact. A comma can be the decimal
// symbol only inside quotes. Anything else is no reading.
MilliDegrees FieldReading(const char* p, const char* end, bool quoted) {
    const bool negative = p < end && *p == '-';
    p += negative ? 1 : 0;
    std::int64_t value = 0;
    int digits = 0;
    for (; p < end && DigitAt(p) >= 0; ++p, ++digits) {
        value = value * 10 + DigitAt(p);
    }
    if (digits == 0 || digits > MaxIntegerDigits) {
        return NoMilliDegrees;
    }
    int decimals = 0;
    if (p < end && (*p == '.' || (quoted && *p == ','))) {
        for (++p; p < end && DigitAt(p) >= 0 && decimals < MaxDecimals; ++p, ++decimals) {
            value = value * 10 + DigitAt(p);
        }
        if (decimals == 0) {
            return NoMilliDegrees;
        }
    }
    if (p != end) {
        return NoMilliDegrees;
    }
    for (; decimals < MaxDecimals; ++decimals) {
        value *= 10;
    }
    if (value > MaxStoredMilliDegrees) {
        return NoMilliDegrees;
    }
    return static_cast<MilliDegrees>(negative ? -value : value);
}

// Reads the field that starts at p into reading; returns where it ends (at the
// comma after it, or at end).
const char* ReadField(const char* p, const char* end, MilliDegrees& reading) {
    if (p == end || *p != '"') {
        const void* comma = std::memchr(p, ',', static_cast<std::size_t>(end - p));
        const char* fieldEnd = comma ? static_cast<const char*>(comma) : end;
        reading = p == fieldEnd ? NoMilliDegrees : FieldReading(p, fieldEnd, false);
        return fieldEnd;
    }
    // A quoted field ends at a quote that is not doubled; a doubled one (a
    // quote in the text) leaves no reading.
    const char* textStart = p + 1;
    const char* q = textStart;
    bool isText = false;
    for (;;) {
        const void* quote = std::memchr(q, '"', static_cast<std::size_t>(end - q));
        if (!quote) {
            // A line cut inside the quotes.
            reading = NoMilliDegrees;
            return end;
        }
        q = static_cast<const char*>(quote);
        if (q + 1 < end && q[1] == '"') {
            isText = true;
            q += 2;
            continue;
        }
        break;
    }
    const char* afterQuote = q + 1;
    if (afterQuote == end || *afterQuote == ',') {
        reading = isText ? NoMilliDegrees : FieldReading(textStart, q, true);
        return afterQuote;
    }
    // Text after the closing quote: not a field this program writes.
    reading = NoMilliDegrees;
    const void* comma = std::memchr(afterQuote, ',', static_cast<std::size_t>(end - afterQuote));
    return comma ? static_cast<const char*>(comma) : end;
}

// Reads the fields of a data line [p, end), p just after its time, into
// readings; false when the line has not exactly one field per channel.
bool ReadFields(const char* p, const char* end, MilliReadings& readings) {
    int fields = 0;
    for (;;) {
        if (p == end || *p != ',' || fields == FieldsPerRow) {
            return p == end && fields == FieldsPerRow;
        }
        p = ReadField(p + 1, end, readings[fields]);
        ++fields;
    }
}

LocalSeconds StartOfHour(LocalSeconds time) {
    const LocalSeconds intoHour = (time % SecondsPerHour + SecondsPerHour) % SecondsPerHour;
    return time - intoHour;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The bytes of the file at path, shared with the program writing to it; false
// when it cannot be opened (a missing hour).
bool ReadWholeFile(const std::string& path, std::string& bytes) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return false;
    }
    std::size_t size = 0;
    for (;;) {
        bytes.resize(size + ReadChunkBytes);
        const std::size_t read = std::fread(bytes.data() + size, 1, ReadChunkBytes, file.get());
        size += read;
        if (read < ReadChunkBytes) {
            break;
        }
    }
    bytes.resize(size);
    return true;
}

std::string PathIn(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    const char last = folder.back();
    return last == '/' || last == '\\' ? folder + name : folder + "/" + name;
}

}  // namespace

void ReadHourFile(std::string_view bytes, const LocalTime& fileHour, LocalSeconds from,
                  LocalSeconds before, History& history) {
    const LocalSeconds startOfDay = ToLocalSeconds({fileHour.year, fileHour.month, fileHour.day});
    std::vector<Row> rows;
    rows.reserve(bytes.size() / TypicalRowBytes + 1);
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        const void* lineFeed = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (!lineFeed) {
            // The last line was cut short: it never got its line end.
            break;
        }
        const char* next = static_cast<const char*>(lineFeed) + 1;
        const char* lineEnd = next - 1;
        if (lineEnd > p && lineEnd[-1] == '\r') {
            --lineEnd;
        }
        const void* comma = std::memchr(p, ',', static_cast<std::size_t>(lineEnd - p));
        const char* timeEnd = comma ? static_cast<const char*>(comma) : lineEnd;
        const LocalSeconds timeOfDay = TimeOfDay(p, timeEnd);
        const LocalSeconds time = startOfDay + timeOfDay;
        if (timeOfDay >= 0 && time >= from && time < before) {
            rows.emplace_back();
            rows.back().time = time;
            if (!ReadFields(timeEnd, lineEnd, rows.back().readings)) {
                rows.pop_back();
            }
        }
        p = next;
    }
    // Rows of a clock set back follow later ones in the file; sorted first, they
    // go to the history's end instead of each moving the rows after it.
    const auto earlierTime = [](const Row& a, const Row& b) { return a.time < b.time; };
    if (!std::is_sorted(rows.begin(), rows.end(), earlierTime)) {
        std::stable_sort(rows.begin(), rows.end(), earlierTime);
    }
    for (const Row& row : rows) {
        history.Add(row.time, row.readings);
    }
}

History ReadRecentHours(const std::string& folder, LocalSeconds before,
                        const std::atomic<bool>& cancel) {
    History history;
    const LocalSeconds from = before - History::KeptSeconds;
    std::string bytes;
    for (LocalSeconds hour = StartOfHour(from); hour <= StartOfHour(before);
         hour += SecondsPerHour) {
        if (cancel) {
            break;
        }
        const LocalTime fileHour = ToLocalTime(hour);
        if (ReadWholeFile(PathIn(folder, LogFileName(fileHour)), bytes)) {
            ReadHourFile(bytes, fileHour, from, before, history);
        }
    }
    return history;
}

}  // namespace tarnix
