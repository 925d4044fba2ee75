#include "station/MakePollRecord.h"

#include "measurement/FormatReading.h"
#include "publish/DdeTable.h"
#include "recording/CsvText.h"

namespace tarnix {

PollRecord MakePollRecord(const LocalTime& time, const Readings& readings, char decimalSeparator) {
    PollRecord poll;
    poll.time = time;
    poll.timeText = CsvTimeText(time);
    poll.table = StartDdeTable();
    StartCsvRow(poll.row, time);
    for (int channel = 0; channel < ChannelCount; ++channel) {
        const auto c = static_cast<std::size_t>(channel);
        poll.thousandths[c] = ToMilliDegrees(readings[c]);
        // A value beyond what the thousandths hold (never a reading of the
        // board) is still shown as it is.
        poll.values[c] = poll.thousandths[c] != NoMilliDegrees
                             ? FormatMilliDegrees(poll.thousandths[c], decimalSeparator)
                             : FormatReading(readings[c], decimalSeparator);
        AppendDdeTableLine(poll.table, channel, poll.values[c]);
        AddCsvField(poll.row, poll.values[c]);
    }
    EndCsvRow(poll.row);
    return poll;
}

}  // namespace tarnix
