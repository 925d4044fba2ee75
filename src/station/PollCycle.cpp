#include "station/PollCycle.h"

#include "measurement/FormatReading.h"
#include "publish/DdeTable.h"
#include "recording/CsvText.h"

namespace tarnix {

void RunPoll(Readings& readings, PollPorts& ports, char decimalSeparator) {
    ScanWords words{};
    readings = NoReadings();
    const LocalTime now = ports.Now();

    // A board found again is read at once: its readings start with this poll.
    if (!ports.BoardInUse()) {
        ports.LookAgainForBoard();
    }
    if (ports.BoardInUse()) {
        const std::uint32_t result = ports.ReadAllChannels(words);
        // A failed pass has reinitialised the board; this poll shows nothing
        // of the partly filled scan.
        if (ports.BoardInUse() && result == 0) {
            readings = ConvertScan(words);
        }
    }

    if (ports.LogNeedsNewFile(now)) {
        ports.RollOver(now);
    }

    // Each reading is formatted once; the table and the line carry the same text.
    std::string table = StartDdeTable();
    std::string row;
    StartCsvRow(row, now);
    for (int channel = 0; channel < ChannelCount; ++channel) {
        const std::string value =
            FormatReading(readings[static_cast<std::size_t>(channel)], decimalSeparator);
        AppendDdeTableLine(table, channel, value);
        AddCsvField(row, value);
    }
    EndCsvRow(row);

    ports.PublishTable(table);
    ports.AppendRow(row);
    ports.ShowReadings();
}

}  // namespace tarnix
