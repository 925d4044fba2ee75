#include "station/PollCycle.h"

#include "station/MakePollRecord.h"

namespace tarnix {

PollRecord RunPoll(Readings& readings, PollPorts& ports, char decimalSeparator) {
    ScanWords words{};
    readings = NoReadings();
    const PollTime now = ports.Now();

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

    ports.ReadyLogFileFor(now.local);

    PollRecord poll = MakePollRecord(now.local, readings, decimalSeparator);
    poll.utcSeconds = now.utcSeconds;
    ports.Publish(poll);
    ports.WriteRow(poll);
    ports.KeepInHistory(poll);
    return poll;
}

}  // namespace tarnix
