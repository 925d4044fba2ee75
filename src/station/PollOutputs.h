// Where a poll goes once it has ended: an ordered list of outputs, each a name
// and what it does with the poll. The program registers them in the order they
// are to see each poll; every output gets every poll, whatever the ones before
// it did, and nothing but the poll and its alarms. The alarms are judged once
// a poll, before the outputs take it; when the channel file changes between
// polls, the last poll's alarms are judged again and handed, in one step, to
// every output that shows alarms. An output that throws is reported once ("The
// hourly file failed at the poll of 12:00:05: …") and not again until it has
// taken a poll without throwing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "channels/ChannelAlarms.h"
#include "common/Reporter.h"
#include "measurement/PollRecord.h"

namespace tarnix {

// A poll as every output takes it.
struct PollStep {
    const PollRecord& poll;
    // Its alarms, as the channel file in force judges them.
    const ChannelAlarms& alarms;
    // The poll taken before, handed again with its alarms judged anew (the
    // channel file changed); only the outputs that show alarms take it.
    bool again = false;
};

class PollOutputs {
public:
    using Output = std::function<void(const PollStep& step)>;
    using PollOutput = std::function<void(const PollRecord& poll)>;
    using Judge = std::function<void(const PollRecord& poll)>;

    // No alarms: every poll's are none. The reporter must outlive the list.
    explicit PollOutputs(Reporter& reporter);
    // judge checks a poll against the channel file before the outputs take
    // it, leaving what it found in alarms; the reporter and alarms must
    // outlive the list.
    PollOutputs(Reporter& reporter, const ChannelAlarms& alarms, Judge judge);

    // name says what the output is, after "The " in a line ("hourly file").
    void Add(std::string name, Output output, bool showsAlarms);
    // An output of the poll alone.
    void Add(std::string name, PollOutput output);

    // Judges poll's alarms and hands both to every output, in the order they
    // were added.
    void Hand(const PollRecord& poll);
    // The channel file changed: lastPoll's alarms judged again and handed to
    // the outputs that show alarms.
    void Rejudge(const PollRecord& lastPoll);

private:
    struct Entry {
        std::string name;
        Output output;
        bool showsAlarms = false;
        bool failing = false;
    };

    // The judge, then the outputs (only those that show alarms when again).
    void HandAll(const PollStep& step);
    // One entry's take, said once when it starts failing.
    void Run(Entry& entry, const PollStep& step);

    Reporter& reporter_;
    const ChannelAlarms& alarms_;
    Entry judge_;
    std::vector<Entry> outputs_;
};

}  // namespace tarnix
