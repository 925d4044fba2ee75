#include "history/TrendCsv.h"

#include "measurement/MilliDegrees.h"
#include "recording/CsvText.h"

namespace tarnix {

std::string TrendCsv(const History& history, const std::vector<int>& channels, LocalSeconds from,
                     LocalSeconds to, char decimalSeparator) {
    std::string csv = CsvHeaderOf(channels);
    std::string row;
    for (std::size_t i = history.FirstAtOrAfter(from);
         i < history.Size() && history.TimeAt(i) <= to; ++i) {
        row = CsvDateTimeText(ToLocalTime(history.TimeAt(i)));
        for (int channel : channels) {
            AddCsvField(row, FormatMilliDegrees(history.ReadingAt(i, channel), decimalSeparator));
        }
        EndCsvRow(row);
        csv += row;
    }
    return csv;
}

}  // namespace tarnix
