// Poll records for tests: made as the poll makes them, or carrying a line or a
// table of the test's own; and the single texts of a record, for tests that
// look at one output only.
#pragma once

#include <string>
#include <utility>

#include "common/LocalTime.h"
#include "measurement/MilliDegrees.h"
#include "measurement/PollRecord.h"
#include "measurement/Readings.h"
#include "station/MakePollRecord.h"

namespace tarnix {

// The data line the poll writes for now and readings.
inline std::string CsvRow(const LocalTime& now, const Readings& readings, char decimalSeparator) {
    return MakePollRecord(now, readings, decimalSeparator).row;
}

// The DDE table the poll publishes for readings.
inline std::string DdeTableText(const Readings& readings, char decimalSeparator) {
    return MakePollRecord(LocalTime{}, readings, decimalSeparator).table;
}

// A record whose data line is row, as the test wrote it (half a line, say).
inline PollRecord RecordWithRow(std::string row) {
    PollRecord poll;
    poll.row = std::move(row);
    return poll;
}

// A record of readings without a reading, at now.
inline PollRecord EmptyPoll(const LocalTime& now = {}) {
    return MakePollRecord(now, NoReadings(), '.');
}

// The readings in thousandths, as the poll keeps them in the history.
inline MilliReadings MilliReadingsOf(const Readings& readings) {
    MilliReadings milli;
    for (std::size_t c = 0; c < milli.size(); ++c) {
        milli[c] = ToMilliDegrees(readings[c]);
    }
    return milli;
}

// The reading in °F that thousandths stand for (NoReading for NoMilliDegrees):
// FormatReading gives back the very text they came from.
inline double FromMilliDegrees(MilliDegrees reading) {
    // Division by 1000 gives the double nearest the decimal value, whose 15
    // significant digits are that value exactly.
    return reading == NoMilliDegrees ? NoReading : reading / 1000.0;
}

}  // namespace tarnix
