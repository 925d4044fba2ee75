#include "history/TrendCsv.h"

#include <cstdio>

#include "measurement/MilliDegrees.h"
#include "recording/CsvText.h"

namespace tarnix {

namespace {

// "yyyy-mm-dd hh:mm:ss": the date, which the hourly files keep in their names,
// goes into every line here.
std::string DateTimeText(LocalSeconds time) {
    const LocalTime local = ToLocalTime(time);
    char date[16];
    std::snprintf(date, sizeof date, "%.4d-%.2d-%.2d ", local.year, local.month, local.day);
    return date + CsvTimeText(local);
}

}  // namespace

std::string TrendCsv(const History& history, const std::vector<int>& channels, LocalSeconds from,
                     LocalSeconds to, char decimalSeparator) {
    std::string csv = CsvHeaderOf(channels);
    std::string row;
    for (std::size_t i = history.FirstAtOrAfter(from);
         i < history.Size() && history.TimeAt(i) <= to; ++i) {
        row = DateTimeText(history.TimeAt(i));
        for (int channel : channels) {
            AddCsvField(row, FormatMilliDegrees(history.ReadingAt(i, channel), decimalSeparator));
        }
        EndCsvRow(row);
        csv += row;
    }
    return csv;
}

}  // namespace tarnix
