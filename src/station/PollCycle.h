// One poll of the board, step by step: take the local time, take the board's
// readings (a lost board looked for first when it is time), have the CSV log
// ready with the file for that time, make the poll's record (its texts built in
// one pass over the channels), publish it by DDE, write its row and keep it in
// the history. Whoever follows the polls (the chart, the trend) is told by the
// station once the poll is done.
// What a poll reads and writes lies behind PollPorts so that the order of the
// steps can be tested.
#pragma once

#include <cstdint>

#include "common/LocalTime.h"
#include "measurement/PollRecord.h"
#include "measurement/Readings.h"

namespace tarnix {

class PollPorts {
public:
    virtual ~PollPorts() = default;

    // The date and time, read once per poll before the board is read.
    virtual PollTime Now() = 0;
    // The board's readings for this poll (see BoardControl::PollReadings),
    // NoReading where there are none.
    virtual Readings ReadBoard() = 0;
    // Has the CSV log's file for now open: another hour's file is closed and
    // now's opened, and a file that could not be opened is tried again.
    virtual void ReadyLogFileFor(const LocalTime& now) = 0;
    // Makes the poll's table the value of the DDE item "Live" and its texts
    // the values of the DDE readings, advising links.
    virtual void Publish(const PollRecord& poll) = 0;
    // Writes the poll's data line to the CSV file, when one is open.
    virtual void WriteRow(const PollRecord& poll) = 0;
    // Keeps the poll's thousandths, at its time, in the 24-hour history.
    virtual void KeepInHistory(const PollRecord& poll) = 0;
};

// Runs one poll and returns its record: readings (the program's one set) end
// up holding this poll's temperatures, or NoReading where there are none; the
// texts write them with decimalSeparator.
PollRecord RunPoll(Readings& readings, PollPorts& ports, char decimalSeparator);

}  // namespace tarnix
