/*
 * Runs a poll synchronously, reading the time before the board so that file, row and history carry
 * the moment it began, however long the reading took.
 */
#include "station/PollCycle.h"

#include "station/MakePollRecord.h"

namespace tarnix {

PollRecord RunPoll(Readings& readings, PollPorts& ports, char decimalSeparator) {
    const PollTime now = ports.Now();
    readings = ports.ReadBoard();

    ports.ReadyLogFileFor(now.local);

    PollRecord poll = MakePollRecord(now.local, readings, decimalSeparator);
    poll.utcSeconds = now.utcSeconds;
    ports.Publish(poll);
    ports.WriteRow(poll);
    ports.KeepInHistory(poll);
    return poll;
}

}  // namespace tarnix
