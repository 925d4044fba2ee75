#include "history/HourFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "recording/CsvText.h"

namespace tarnix {

namespace {

// A data line is the time and one field per channel.
constexpr int FieldsPerRow = ChannelCount;

// Fewer bytes than a data line of 120 readings of about eight bytes takes:
// room for every row of a file at once, seldom much more.
constexpr std::size_t TypicalRowBytes = 800;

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

const char* NextComma(const char* p, const char* end) {
    const void* comma = std::memchr(p, ',', static_cast<std::size_t>(end - p));
    return comma ? static_cast<const char*>(comma) : end;
}

// Reads the field that starts at p into reading; returns where it ends (at the
// comma after it, or at end). Anything but an empty field or a reading, alone
// or in quotes, is no reading; a decimal comma stands only in quotes, where
// AddCsvField puts it.
const char* ReadField(const char* p, const char* end, MilliDegrees& reading) {
    if (p == end || *p != '"') {
        const char* stop = ReadMilliDegrees(p, end, false, reading);
        if (stop == end || *stop == ',') {
            return stop;
        }
        reading = NoMilliDegrees;
        return NextComma(stop, end);
    }
    const char* stop = ReadMilliDegrees(p + 1, end, true, reading);
    if (stop < end && *stop == '"' && (stop + 1 == end || stop[1] == ',')) {
        return stop + 1;
    }
    // Other text in quotes: the field ends at a quote that is not doubled.
    reading = NoMilliDegrees;
    const char* q = p + 1;
    for (;;) {
        const void* quote = std::memchr(q, '"', static_cast<std::size_t>(end - q));
        if (!quote) {
            // A line cut inside the quotes.
            return end;
        }
        q = static_cast<const char*>(quote) + 1;
        if (q < end && *q == '"') {
            ++q;
            continue;
        }
        return NextComma(q, end);
    }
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
    Row row;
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
        if (timeOfDay >= 0 && time >= from && time < before &&
            ReadFields(timeEnd, lineEnd, row.readings)) {
            row.time = time;
            rows.push_back(row);
        }
        p = next;
    }
    // Rows of a clock set back follow later ones in the file; sorted first, they
    // go to the history's end instead of each moving the rows after it.
    const auto earlierTime = [](const Row& a, const Row& b) { return a.time < b.time; };
    if (!std::is_sorted(rows.begin(), rows.end(), earlierTime)) {
        std::stable_sort(rows.begin(), rows.end(), earlierTime);
    }
    for (const Row& parsed : rows) {
        history.Add(parsed.time, parsed.readings);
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
