// The CSV file the trend window saves: the shown span and channels, one line per
// poll, for a spreadsheet.
//
//   "Time","T17","T18"
//   2024-03-07 09:15:00,1296.731,71.327
//
// The fields are the hourly files' texts, quoted by the same rule; lines end in
// CR LF.
#pragma once

#include <string>
#include <vector>

#include "history/History.h"

namespace tarnix {

// The polls with time in [from, to] of the given channels, in the order given.
std::string TrendCsv(const History& history, const std::vector<int>& channels, LocalSeconds from,
                     LocalSeconds to, char decimalSeparator);

}  // namespace tarnix
