// Reading the hourly CSV files back into a history at start-up, so that a
// restart does not blank the trend. Runs on a worker thread: it takes nothing
// but the folder's file names and its own history.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "common/LocalTime.h"
#include "history/History.h"

namespace tarnix {

// What reading one hourly file left out.
struct HourFileSkips {
    // Lines that are no rows of the file's hour: longer than any row, not a
    // row (a second header, text cut short in its time), a row of another
    // hour, or a second already taken by a row before.
    std::int64_t lines = 0;
    // Of those, the rows of a second already taken (a clock set back, the
    // hour a summer-time change repeats).
    std::int64_t repeated = 0;
    // The first line is neither a header ("Time", and the channels) nor a
    // row: nothing was read.
    bool notHourly = false;
};

// Reads one hourly file, its bytes given in pieces in order, into at most one
// row per second of its hour: the memory it takes is the same whatever the
// file holds. fileHour is the date and hour the file's name gives (the minutes
// and seconds are ignored); each row's time is that date with the row's
// hh:mm:ss, and only rows with a time in [from, before) are kept. Accepts what
// the program itself writes, with either decimal symbol (a point, or a comma
// in a quoted field), files of earlier runs, empty fields (no reading), a
// header-only or empty file, a cut last line (left out, not counted) and rows
// not in time order; of rows with the same time (a clock set back) the first
// is kept. A field that is not a reading is kept as no reading.
class HourFileReader {
public:
    // Longer than any row of 120 readings.
    static constexpr std::size_t MaxLineBytes = 4096;

    // Each row of [from, before) as the file holds it, in the file's order,
    // repeated seconds included, before the reader keeps it or not.
    using RowLine = std::function<void(LocalSeconds time, std::string_view line)>;

    HourFileReader(const LocalTime& fileHour, LocalSeconds from, LocalSeconds before,
                   RowLine rowLine = nullptr);

    void Feed(std::string_view piece);
    // The file is none of the program's: the rest need not be fed.
    bool NotHourly() const { return skips_.notHourly; }
    using Row = std::function<void(LocalSeconds time, const MilliReadings& readings)>;

    // Hands the rows kept to row, in time order; what was left out.
    HourFileSkips Finish(const Row& row);
    // Adds the rows kept to history.
    HourFileSkips Finish(History& history);

private:
    void EndLine();
    void Skipped(bool firstLine);

    LocalSeconds startOfDay_;
    LocalSeconds startOfHour_;
    LocalSeconds from_;
    LocalSeconds before_;
    RowLine rowLine_;
    // The readings of each second of the hour that has a row.
    std::vector<std::optional<MilliReadings>> seconds_;
    std::string line_;
    bool overLong_ = false;
    std::int64_t lines_ = 0;
    HourFileSkips skips_;
};

// The same for the whole of a file's bytes.
HourFileSkips ReadHourFile(std::string_view bytes, const LocalTime& fileHour, LocalSeconds from,
                           LocalSeconds before, History& history);

// What became of one hour's file that exists.
struct HourFileOutcome {
    // The hour it holds, and its name.
    LocalSeconds hour = 0;
    std::string name;
    // Why it could not be opened; empty when it was read.
    std::string whyNot;
    HourFileSkips skips;
};

// "\"Tarnix TC 2024.03.07 09.csv\" cannot be read (Permission denied)", "… is
// not an hourly file", "… was read without 3 lines that are no rows of its
// hour (too long, not a row, or a second repeated)"; empty for a file read
// whole.
std::string HourFileNote(const HourFileOutcome& outcome);

// Whether the file's rows were left out altogether.
inline bool NoRowsRead(const HourFileOutcome& outcome) {
    return !outcome.whyNot.empty() || outcome.skips.notHourly;
}

// Reads the hourly files in folder ("" for the current folder) of every hour
// that [from, before) touches, in time order, each in pieces of 1 MiB: a file
// of any size or content takes a fixed working space. Each file's kept rows go
// to row, and each of its rows as written to rowLine when given (see
// HourFileReader); then done is told what became of it (a missing hour is not
// told). Stops early once stop is asked.
void ReadHourFiles(const std::string& folder, LocalSeconds from, LocalSeconds before,
                   std::stop_token stop, const HourFileReader::Row& row,
                   const std::function<void(const HourFileOutcome& outcome)>& done,
                   const HourFileReader::RowLine& rowLine = nullptr);

// The earlier hours read back: their polls, and a line for each file of an
// hour before the one the program starts in that could not be read whole (the
// hourly log speaks of its own file).
struct RecentHours {
    History history;
    std::vector<std::string> notes;
};

// The rows of the 24 hours before `before` from the hourly files in folder (""
// for the current folder): the files named for each of those hours that
// exist, each read in pieces of 1 MiB, so that reading takes at most the
// history's own memory and a fixed working space of about 3 MB. Stops early,
// with what it has, once stop is asked.
RecentHours ReadRecentHours(const std::string& folder, LocalSeconds before, std::stop_token stop);

}  // namespace tarnix
