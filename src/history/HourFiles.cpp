#include "history/HourFiles.h"

#include <cstring>
#include <utility>
#include <vector>

#include "common/PathIn.h"
#include "common/SharedFileReader.h"
#include "parsing/CsvReader.h"
#include "recording/CsvText.h"

namespace tarnix {

namespace {

constexpr std::size_t ReadChunkBytes = std::size_t{1} << 20;

// How the header of the program's files starts, whatever channels follow.
constexpr std::string_view TimeHeader = "\"Time\",";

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

// Reads the fields of a data line after its time into readings; false when
// the line has not exactly one field per channel. Anything but an empty field
// or a reading, alone or in quotes, is no reading; a decimal comma stands only
// in quotes, where AddCsvField puts it.
bool ReadFields(std::string_view fields, MilliReadings& readings) {
    CsvReader reader(fields, ',');
    for (std::size_t k = 0; k < readings.size(); ++k) {
        const CsvField field = reader.NextField();
        const char* const end = field.text.data() + field.text.size();
        if (ReadMilliDegrees(field.text.data(), end, field.quoted, readings[k]) != end ||
            field.cut) {
            readings[k] = NoMilliDegrees;
        }
        if (field.endsRecord) {
            return k + 1 == readings.size();
        }
    }
    return false;
}

}  // namespace

HourFileReader::HourFileReader(const LocalTime& fileHour, LocalSeconds from, LocalSeconds before,
                               RowLine rowLine)
    : startOfDay_(ToLocalSeconds({fileHour.year, fileHour.month, fileHour.day})),
      startOfHour_(startOfDay_ + fileHour.hour * SecondsPerHour),
      from_(from),
      before_(before),
      rowLine_(std::move(rowLine)),
      seconds_(SecondsPerHour) {
    line_.reserve(MaxLineBytes);
}

void HourFileReader::Feed(std::string_view piece) {
    while (!piece.empty() && !skips_.notHourly) {
        const std::size_t lineFeed = piece.find('\n');
        const std::string_view part = piece.substr(0, lineFeed);
        if (!overLong_) {
            if (line_.size() + part.size() > MaxLineBytes) {
                // Longer than any row: not kept, whatever follows in it. A
                // file that starts so is none of the program's.
                overLong_ = true;
                line_.clear();
                if (lines_ == 0) {
                    skips_.notHourly = true;
                    return;
                }
            } else {
                line_.append(part);
            }
        }
        if (lineFeed == std::string_view::npos) {
            return;
        }
        EndLine();
        piece.remove_prefix(lineFeed + 1);
    }
}

void HourFileReader::EndLine() {
    const bool first = lines_++ == 0;
    if (overLong_) {
        overLong_ = false;
        Skipped(first);
        return;
    }
    std::string_view line = line_;
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    const char* p = line.data();
    const char* const end = p + line.size();
    const char* comma = static_cast<const char*>(std::memchr(p, ',', line.size()));
    const char* timeEnd = comma ? comma : end;
    const LocalSeconds timeOfDay = TimeOfDay(p, timeEnd);
    MilliReadings readings;
    if (timeOfDay < 0 || comma == nullptr ||
        !ReadFields(line.substr(static_cast<std::size_t>(comma + 1 - p)), readings)) {
        // The header, where a file of the program starts; any other line is
        // no row.
        if (!(first && line.substr(0, TimeHeader.size()) == TimeHeader)) {
            Skipped(first);
        }
        line_.clear();
        return;
    }
    const LocalSeconds time = startOfDay_ + timeOfDay;
    const LocalSeconds intoHour = time - startOfHour_;
    const bool ofTheHour = intoHour >= 0 && intoHour < SecondsPerHour;
    if (ofTheHour && time >= from_ && time < before_ && rowLine_) {
        rowLine_(time, line);
    }
    // line views line_ until here.
    line_.clear();
    if (!ofTheHour) {
        Skipped(first);  // a row of another hour
        return;
    }
    if (time < from_ || time >= before_) {
        return;
    }
    std::optional<MilliReadings>& second = seconds_[static_cast<std::size_t>(intoHour)];
    if (second) {
        // A time repeated: the first row of it counts.
        ++skips_.lines;
        ++skips_.repeated;
        return;
    }
    second = readings;
}

void HourFileReader::Skipped(bool firstLine) {
    if (firstLine) {
        skips_.notHourly = true;
        return;
    }
    ++skips_.lines;
}

HourFileSkips HourFileReader::Finish(const Row& row) {
    // A last line without its line end was cut short: it is left as it is.
    for (LocalSeconds intoHour = 0; intoHour < SecondsPerHour; ++intoHour) {
        if (const std::optional<MilliReadings>& readings =
                seconds_[static_cast<std::size_t>(intoHour)]) {
            row(startOfHour_ + intoHour, *readings);
        }
    }
    return skips_;
}

HourFileSkips HourFileReader::Finish(History& history) {
    return Finish([&history](LocalSeconds time, const MilliReadings& readings) {
        history.Add(time, readings);
    });
}

HourFileSkips ReadHourFile(std::string_view bytes, const LocalTime& fileHour, LocalSeconds from,
                           LocalSeconds before, History& history) {
    HourFileReader reader(fileHour, from, before);
    reader.Feed(bytes);
    return reader.Finish(history);
}

std::string HourFileNote(const HourFileOutcome& outcome) {
    const std::string name = "\"" + outcome.name + "\"";
    if (!outcome.whyNot.empty()) {
        return name + " cannot be read (" + outcome.whyNot + ")";
    }
    if (outcome.skips.notHourly) {
        return name + " is not an hourly file";
    }
    if (outcome.skips.lines > 0) {
        return name + " was read without " + std::to_string(outcome.skips.lines) +
               (outcome.skips.lines == 1 ? " line" : " lines") +
               " that are no rows of its hour (too long, not a row, or a second repeated)";
    }
    return "";
}

void ReadHourFiles(const std::string& folder, LocalSeconds from, LocalSeconds before,
                   std::stop_token stop, const HourFileReader::Row& row,
                   const std::function<void(const HourFileOutcome& outcome)>& done,
                   const HourFileReader::RowLine& rowLine) {
    std::vector<char> chunk(ReadChunkBytes);
    for (LocalSeconds hour = StartOfHour(from); hour < before && !stop.stop_requested();
         hour += SecondsPerHour) {
        const LocalTime fileHour = ToLocalTime(hour);
        HourFileOutcome outcome;
        outcome.hour = hour;
        outcome.name = LogFileName(fileHour);
        SharedFileReader file(PathIn(folder, outcome.name));
        if (!file.IsOpen()) {
            if (!file.Missing()) {
                outcome.whyNot = file.WhyNot();
                done(outcome);
            }
            continue;  // a missing hour
        }
        // In pieces of a fixed size, whatever the file's: a file of the wrong
        // size or content takes no more memory than one of the program's.
        HourFileReader reader(fileHour, from, before, rowLine);
        std::size_t got = 0;
        while (!reader.NotHourly() && !stop.stop_requested() &&
               (got = file.Read(chunk.data(), chunk.size())) > 0) {
            reader.Feed(std::string_view(chunk.data(), got));
        }
        outcome.skips = reader.Finish(row);
        done(outcome);
    }
}

RecentHours ReadRecentHours(const std::string& folder, LocalSeconds before, std::stop_token stop) {
    RecentHours read;
    // The hour the program starts in is its hourly log's, which says itself
    // what is wrong with its file.
    const std::string ownFile = LogFileName(ToLocalTime(before));
    ReadHourFiles(
        folder, before - History::KeptSeconds, before, stop,
        [&read](LocalSeconds time, const MilliReadings& readings) {
            read.history.Add(time, readings);
        },
        [&](const HourFileOutcome& outcome) {
            const std::string note = HourFileNote(outcome);
            if (outcome.name != ownFile && !note.empty()) {
                read.notes.push_back(
                    "Earlier hours: " + note +
                    (NoRowsRead(outcome) ? "; its rows are not in the trend." : "."));
            }
        });
    return read;
}

}  // namespace tarnix
