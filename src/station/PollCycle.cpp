#include "station/PollCycle.h"

#include "measurement/FormatReading.h"
#include "publish/DdeTable.h"
#include "recording/CsvText.h"

#include <utility>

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

    // Each reading is formatted once; the table, the DDE readings and the line
    // carry the same text.
    std::string table = StartDdeTable();
    std::string row;
    DdeReadingsTexts texts;
    texts.time = CsvTimeText(now);
    StartCsvRow(row, now);
    MilliReadings shown;
    for (int channel = 0; channel < ChannelCount; ++channel) {
        const auto c = static_cast<std::size_t>(channel);
        // Rounded once, for the texts and the history alike.
        shown[c] = ToMilliDegrees(readings[c]);
        std::string& value = texts.values[c];
        value = shown[c] != NoMilliDegrees ? FormatThousandths(shown[c], decimalSeparator)
                                           : FormatReading(readings[c], decimalSeparator);
        AppendDdeTableLine(table, channel, value);
        AddCsvField(row, value);
    }
    EndCsvRow(row);

    ports.Publish(table, std::move(texts));
    ports.AppendRow(row);
    ports.ShowReadings(shown);
}

}  // namespace tarnix
