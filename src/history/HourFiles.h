// Reading the hourly CSV files back into a history at start-up, so that a
// restart does not blank the trend. Runs on a worker thread: it takes nothing
// but the folder's file names and its own history.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "common/LocalTime.h"
#include "history/History.h"

namespace tarnix {

// Adds the rows of one hourly file's bytes whose time lies in [from, before) to
// history. fileHour is the date and hour the file's name gives (the minutes
// and seconds are ignored); each row's time is that date with the row's
// hh:mm:ss. Accepts what the program itself writes, with either decimal
// symbol (a point, or a comma in a quoted field), files of earlier runs, empty
// fields (no reading), a header-only or empty file, a cut last line (dropped)
// and rows not in time order. A row that is not a data row (a second header,
// text cut short in its time) is skipped; a field that is not a reading is
// kept as no reading.
void ReadHourFile(std::string_view bytes, const LocalTime& fileHour, LocalSeconds from,
                  LocalSeconds before, History& history);

// The rows of the 24 hours before `before` from the hourly files in folder (""
// for the current folder): the files named for each of those hours that
// exist. Stops early, with what it has, once cancel becomes true.
History ReadRecentHours(const std::string& folder, LocalSeconds before,
                        const std::atomic<bool>& cancel);

}  // namespace tarnix
