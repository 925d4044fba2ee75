// The text of the hourly CSV files: their names, the header line and the data
// lines, built from value texts the poll has already formatted.
//
// A file named "Tarnix TC 2024.03.07 09.csv" starts
//   "Time","T0","T1", ... ,"T118","T119"
//   09:00:04,71.327,,1204.880, ... ,68.102
// one line per poll, CR LF after each. An empty field is a channel without a
// reading. Where the decimal symbol is a comma a value reads "71,327", quoted so
// that the line still has 121 fields.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/LocalTime.h"
#include "measurement/Readings.h"

namespace tarnix {

// "Tarnix TC yyyy.mm.dd hh.csv" for the local date and hour of now; no folder.
std::string LogFileName(const LocalTime& now);

// "Time","T0", ... ,"T119" and CR LF: the first line of every new file.
const std::string& CsvHeader();

// The same line for the given channels only, in the order given: "Time","T17",
// "T18" and CR LF (the trend's saved file).
std::string CsvHeaderOf(std::span<const int> channels);

// A data line is built in three steps so that the poll can hand each value
// text to the DDE table and to the line in the same pass:
// StartCsvRow, then AddCsvField once per channel, then EndCsvRow.

// The poll's local time as a data line starts: "hh:mm:ss".
std::string CsvTimeText(const LocalTime& now);

// "2024-03-07 09:15:02": the date and time where a file's name does not give the
// date (the trend's saved file, the event record).
std::string CsvDateTimeText(const LocalTime& time);

// Replaces row by the poll's time "hh:mm:ss", keeping its capacity.
void StartCsvRow(std::string& row, const LocalTime& now);

// Appends a comma and the value text, in double quotes (inner quotes doubled)
// when the text holds a comma, a double quote or a line break.
void AddCsvField(std::string& row, std::string_view valueText);

// A text field as a spreadsheet opening the file takes it as text, never as a
// formula: one that starts with "=", "+", "-", "@", a TAB or a CR gets a
// leading apostrophe. For texts only: a reading keeps its sign.
std::string FormulaSafe(std::string_view text);

// Ends the line with CR LF.
void EndCsvRow(std::string& row);

// What must follow a file's last byte before a new line can start there:
// nothing after LF, LF after a CR, CR LF after anything else (a line cut short,
// by a power cut or a write that failed half-way, which is kept as it is).
std::string_view LineEndAfter(char lastByte);

}  // namespace tarnix
