// One poll of the board, step by step: clear the readings and take the local
// time, look for a lost board when it is time, scan the board and convert the
// scan, start the next hour's CSV file when the time calls for it, build the
// DDE table, the DDE readings and the CSV line in one pass over the channels,
// publish the table and the readings,
// append the line, repaint the chart.
// What a poll reads and writes lies behind PollPorts so that the order of the
// steps can be tested.
#pragma once

#include <cstdint>
#include <string>

#include "common/LocalTime.h"
#include "history/History.h"
#include "measurement/Readings.h"
#include "publish/DdeItemText.h"

namespace tarnix {

class PollPorts {
public:
    virtual ~PollPorts() = default;

    // The local date and time, taken once per poll before the board is read.
    virtual LocalTime Now() = 0;
    // A board is in use (its index is not -1).
    virtual bool BoardInUse() = 0;
    // No board is in use: looks for one again if it is time to (the board
    // control keeps the minute between looks).
    virtual void LookAgainForBoard() = 0;
    // Reads all 128 channels into words: 0, or the error code of the pass that
    // failed (the board has then been reinitialised once).
    virtual std::uint32_t ReadAllChannels(ScanWords& words) = 0;
    // The CSV log's current file is not the one for now.
    virtual bool LogNeedsNewFile(const LocalTime& now) = 0;
    virtual void RollOver(const LocalTime& now) = 0;
    // Makes a whole 121-line table the value of the DDE item "Live" and the
    // CSV line's texts the values of the DDE readings, advising links.
    virtual void Publish(const std::string& table, DdeReadingsTexts readings) = 0;
    // Writes a whole data line to the CSV file, when one is open.
    virtual void AppendRow(const std::string& row) = 0;
    // The poll is done: shown holds its readings as the texts show them, in
    // thousandths (NoMilliDegrees where there is none), for the history.
    virtual void ShowReadings(const MilliReadings& shown) = 0;
};

// Runs one poll: readings (the program's one set) end up holding this poll's
// temperatures, or NoReading where there are none; the texts of the table and
// the line write them with decimalSeparator.
void RunPoll(Readings& readings, PollPorts& ports, char decimalSeparator);

}  // namespace tarnix
